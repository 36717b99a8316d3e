/*
 * Checks `TabPageIndex`, the bookkeeping that keeps a tab layout's current page while pages are
 * added and removed. `Pages` changes a vector of visibility flags first and then tells the index,
 * the way the layout does. A true result from `OnAppended` or `OnInserted` hides the new page, and
 * `ShowFirst` from `OnRemoved` shows page 0. Each case runs its steps, then compares `Current()`
 * with the flags written as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/layouts/tab_page_index.h"

namespace {

using SkinUI::TabPageIndex;

// A tab layout's pages as visible flags, driven through the bookkeeping the way the
// layout drives it, so a case reads as a story of adds and removes.
struct Pages {
    TabPageIndex index;
    // One flag per page in order, standing in for each page's visibility.
    std::vector<bool> shown;

    void Append(bool visible = true) {
        const int at = static_cast<int>(shown.size());
        shown.push_back(visible);
        // The index hears the new page's position and visibility, and true means the page must be
        // hidden because another page stays current.
        if (index.OnAppended(at, visible)) shown[static_cast<size_t>(at)] = false;
    }
    void Insert(int at, bool visible = true) {
        // The flag is inserted before the index is told, so `at` names the new page in both.
        shown.insert(shown.begin() + at, visible);
        if (index.OnInserted(at, visible)) shown[static_cast<size_t>(at)] = false;
    }
    void Remove(int at) {
        shown.erase(shown.begin() + at);
        // The flag is erased first, so the count passed on is the number of pages left.
        if (index.OnRemoved(at, static_cast<int>(shown.size())) == TabPageIndex::Removal::ShowFirst) shown[0] = true;
    }
    std::string Shown() const {
        std::string text;
        // 'x' marks a shown page, '.' a hidden one.
        for (bool s : shown) text += s ? 'x' : '.';
        return text;
    }
};

TEST(TabPageIndex, CurrentPageFollowsAddsAndRemoves) {
    const struct {
        const char* what;
        // Non-capturing lambdas convert to this plain function pointer, so each case carries its
        // own steps.
        void (*steps)(Pages&);
        int current;
        const char* shown;
    } cases[] = {
        {"after building, the first page shows and the others hide",
         [](Pages& p) { p.Append(); p.Append(); p.Append(); }, 0, "x.."},
        {"a hidden first page leaves the first visible one current",
         [](Pages& p) { p.Append(false); p.Append(); p.Append(); }, 1, ".x."},
        {"inserting before the current page moves its index on and hides the new page",
         [](Pages& p) { p.Append(); p.Append(); p.Insert(0); }, 1, ".x."},
        {"inserting at the current page's place moves it on too",
         [](Pages& p) { p.Append(false); p.Append(); p.Insert(1); }, 2, "..x"},
        {"inserting after the current page hides the new page",
         [](Pages& p) { p.Append(); p.Append(); p.Insert(2); }, 0, "x.."},
        {"inserting into an empty layout makes the page current",
         [](Pages& p) { p.Insert(0); }, 0, "x"},
        {"removing the current page shows the first remaining one",
         [](Pages& p) { p.Append(); p.Append(); p.Append(); p.Remove(0); }, 0, "x."},
        {"removing a page before the current one moves the index back",
         [](Pages& p) { p.Append(false); p.Append(); p.Append(); p.Remove(0); }, 0, "x."},
        {"removing a page after the current one changes nothing",
         [](Pages& p) { p.Append(); p.Append(); p.Append(); p.Remove(2); }, 0, "x."},
        {"removing the only page leaves none current",
         [](Pages& p) { p.Append(); p.Remove(0); }, TabPageIndex::kNone, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pages pages;
        c.steps(pages);
        EXPECT_EQ(pages.index.Current(), c.current);
        EXPECT_EQ(pages.Shown(), c.shown);
    }
}

}  // namespace
