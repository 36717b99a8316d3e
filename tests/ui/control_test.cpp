/*
 * Unit tests for the core control: attribute parsing through SetAttribute and ApplyAttributeList,
 * container operations (adding, removing, moving and visiting children), and painting. Standalone
 * tests build controls directly, and the painting ones read pixels back from a 32-bit top-down DIB
 * with the top byte masked off, so only RGB is compared. The ControlInWindowTest fixture attaches
 * a root, a floating panel and a floating child to a 200 x 100 TestWindow's manager. Before each
 * of its tests it pumps messages until the window has initialised, then clears the pending update
 * region.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "tests/ui/test_controls.h"
#include "tests/ui/test_window.h"
#include "ui/core/attribute_table.h"
#include "ui/core/control.h"
#include "ui/core/value_grammar.h"

namespace {

using namespace SkinUI;
using SkinTest::TestButton;
using SkinTest::TestContainer;
using SkinTest::TestWindow;

// EqualRect returns a Win32 BOOL; comparing it with FALSE turns it into a bool that EXPECT_TRUE
// can take, and all four edges must match.
bool SameRect(const RECT& a, const RECT& b) {
    return ::EqualRect(&a, &b) != FALSE;
}

TEST(ControlAttributes, CommonAttributes) {
    CControlUI control;
    // pos is left,top,right,bottom: the fixed origin becomes (5,6), the width 25 - 5 = 20 and the
    // height 16 - 6 = 10.
    control.SetAttribute(L"pos", L"5,6,25,16");
    EXPECT_EQ(control.GetFixedXY().cx, 5);
    EXPECT_EQ(control.GetFixedXY().cy, 6);
    EXPECT_EQ(control.GetFixedWidth(), 20);
    EXPECT_EQ(control.GetFixedHeight(), 10);
    control.SetAttribute(L"width", L"-3");  // negative sizes are ignored
    EXPECT_EQ(control.GetFixedWidth(), 20);
    control.SetAttribute(L"padding", L"1,2,3,4");
    EXPECT_TRUE(SameRect(control.GetPadding(), {1, 2, 3, 4}));
    // bkcolor accepts both a 0x and a # prefix for the same ARGB value, and bkcolor1 writes the
    // colour that GetBkColor returns.
    control.SetAttribute(L"bkcolor", L"0xFF1890FF");
    EXPECT_EQ(control.GetBkColor(), 0xFF1890FFu);
    control.SetAttribute(L"bkcolor1", L"#FF1675FE");
    EXPECT_EQ(control.GetBkColor(), 0xFF1675FEu);
    // One value sets all four sides; four values set left, top, right and bottom in that order.
    control.SetAttribute(L"bordersize", L"2");
    EXPECT_TRUE(SameRect(control.GetBorderSize(), {2, 2, 2, 2}));
    control.SetAttribute(L"bordersize", L"1,0,3,0");
    EXPECT_TRUE(SameRect(control.GetBorderSize(), {1, 0, 3, 0}));
    // The <n> marker in a tooltip is turned into CR LF.
    control.SetAttribute(L"tooltip", L"one<n>two");
    EXPECT_EQ(control.GetToolTip(), L"one\r\ntwo");
    // Only the first character of the value is kept as the shortcut.
    control.SetAttribute(L"shortcut", L"Ab");
    EXPECT_EQ(control.GetShortcut(), L'A');
    control.SetAttribute(L"visible", L"True");  // control booleans are exactly "true"
    EXPECT_FALSE(control.IsVisible());
    control.SetAttribute(L"visible", L"true");
    EXPECT_TRUE(control.IsVisible());
    control.SetAttribute(L"enabled", L"false");
    EXPECT_FALSE(control.IsEnabled());
    // Four fractions both make the control floating and set its fractions of the parent's size.
    control.SetAttribute(L"float", L"0.5,0,0.5,0");
    EXPECT_TRUE(control.IsFloat());
    EXPECT_DOUBLE_EQ(control.GetFloatFractions().left, 0.5);
    EXPECT_DOUBLE_EQ(control.GetFloatFractions().right, 0.5);
    control.SetAttribute(L"tag", L"42");
    EXPECT_EQ(control.GetTag(), 42);
    control.SetAttribute(L"Name", L"x");  // names are case-sensitive: a custom attribute
    EXPECT_EQ(control.GetName(), L"");
    // ASSERT rather than EXPECT, so the dereference on the next lines never runs on a null
    // pointer.
    ASSERT_NE(control.GetCustomAttribute(L"Name"), nullptr);
    EXPECT_EQ(*control.GetCustomAttribute(L"Name"), L"x");
    // Values are double-quoted in the list, so one value may hold a space, as "a b" does.
    control.ApplyAttributeList(L"name=\"btn\" text=\"a b\" userdata=\"u\"");
    EXPECT_EQ(control.GetName(), L"btn");
    EXPECT_EQ(control.GetText(), L"a b");
    EXPECT_EQ(control.GetUserData(), L"u");
    // The order matters: "pos" first sets width 10 and height 0, then "width" again.
    CControlUI ordered;
    ordered.SetAttribute(L"pos", L"0,0,10,0");
    ordered.SetAttribute(L"width", L"10");
    // The width of 10 from pos survives the later "width" of 10, and the height of 0 from pos is
    // kept as it is.
    EXPECT_EQ(ordered.GetFixedWidth(), 10);
    EXPECT_EQ(ordered.GetFixedHeight(), 0);
}

// A child taken out without being deleted leaves the window for good and can be added
// to another container.
TEST(ControlTree, RemovingWithoutDestroyingDetachesTheChildFromTheWindow) {
    // The tree is heap-allocated because the container deletes what it removes: the last RemoveAt
    // shows this through inner's destroy handler.
    TestWindow window;
    auto* root = new TestContainer();
    auto* box = new TestContainer();
    auto* inner = new TestButton();
    inner->SetName(L"inner");
    box->Add(inner);
    root->Add(box);
    auto* other = new TestContainer();
    root->Add(other);
    CWindowManagerUI& manager = window.Manager();
    ASSERT_TRUE(manager.AttachRoot(root));
    // Focus, a timer and an option group give the manager three references to inner, and the
    // removal below must drop all of them.
    manager.SetFocus(inner, false);
    ASSERT_TRUE(manager.SetTimer(inner, 7, 60000));
    manager.AddOptionGroup(L"group", inner);
    bool deleted = false;
    // The handler runs when inner is destroyed and records it in the flag; returning true lets the
    // destruction go ahead.
    inner->destroyHandlers.push_back([&](CControlUI&) {
        deleted = true;
        return true;
    });

    // The second argument true keeps box alive. The checks that follow show that box and inner
    // both leave the manager, while box still holds inner as its child.
    ASSERT_TRUE(root->Remove(box, true));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(root->GetCount(), 1);
    EXPECT_EQ(box->GetManager(), nullptr);
    EXPECT_EQ(box->GetParent(), nullptr);
    EXPECT_EQ(inner->GetManager(), nullptr);
    EXPECT_EQ(inner->GetParent(), box);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(manager.FindControlByName(L"inner"), nullptr);
    EXPECT_EQ(manager.GetOptionGroup(L"group"), nullptr);
    // KillTimer fails because the timer was already dropped along with the removed subtree.
    EXPECT_FALSE(manager.KillTimer(inner, 7));

    // other is still attached, so adding box under it hands the manager back to the whole subtree
    // and makes inner's name findable again.
    ASSERT_TRUE(other->Add(box));
    EXPECT_EQ(inner->GetManager(), &manager);
    EXPECT_EQ(manager.FindControlByName(L"inner"), inner);
    // other holds only box, so index 5 is out of range and the call fails without deleting
    // anything.
    EXPECT_FALSE(other->RemoveAt(5, true));
    // Without the keep flag the removal destroys box and, with it, inner, which sets the flag.
    ASSERT_TRUE(other->RemoveAt(0));
    EXPECT_TRUE(deleted);
}

TEST(ControlTree, MovingChildrenReordersThem) {
    TestContainer parent;
    CControlUI* items[4];
    for (CControlUI*& item : items) {
        item = new CControlUI();
        parent.Add(item);
    }
    // Moving item 0 to index 2 turns the order 0,1,2,3 into 1,2,0,3.
    EXPECT_TRUE(parent.MoveItem(items[0], 2));
    EXPECT_EQ(parent.GetItemIndex(items[0]), 2);
    EXPECT_EQ(parent.GetItemAt(0), items[1]);
    EXPECT_TRUE(parent.MoveItems(items[1], 2, 2));  // [1, 2] behind [0, 3]
    EXPECT_EQ(parent.GetItemAt(0), items[0]);
    EXPECT_EQ(parent.GetItemAt(1), items[3]);
    EXPECT_EQ(parent.GetItemAt(2), items[1]);
    EXPECT_EQ(parent.GetItemAt(3), items[2]);
    // A control that is not a child cannot be moved. Index 4 is also rejected, because four
    // children have indexes 0 to 3 only.
    CControlUI stranger;
    EXPECT_FALSE(parent.MoveItem(&stranger, 0));
    EXPECT_FALSE(parent.MoveItem(items[0], 4));
}

// Rectangles take any one separator character; so do the four-value forms of
// "bordersize" and "float".
TEST(ControlAttributes, FourValueFormsTakeAnySeparator) {
    const struct {
        const wchar_t* value;
        RECT border;
    } borders[] = {
        {L"2", {2, 2, 2, 2}},
        {L"1,0,3,0", {1, 0, 3, 0}},
        {L"1;0;3;0", {1, 0, 3, 0}},
        {L"1, 0, 3, 0", {1, 0, 3, 0}},
        {L"1 0 3 0", {1, 0, 3, 0}},
    };
    for (const auto& c : borders) {
        // SCOPED_TRACE wants a narrow string, so the wide value is copied character by character;
        // that is enough for these ASCII inputs.
        SCOPED_TRACE(std::string(c.value, c.value + wcslen(c.value)));
        CControlUI control;
        control.SetAttribute(L"bordersize", c.value);
        EXPECT_TRUE(SameRect(control.GetBorderSize(), c.border));
    }
    const struct {
        const wchar_t* value;
        bool floating;
        double left;
        double right;
    } floats[] = {
        {L"true", true, 0, 0},
        {L"false", false, 0, 0},
        {L"0.5,0,0.5,0", true, 0.5, 0.5},
        {L"0.5;0;0.25;0", true, 0.5, 0.25},
        {L"0.5 0 0.25 0", true, 0.5, 0.25},
    };
    // A bare true or false only sets the floating flag and leaves both fractions at 0, while four
    // numbers both set the fractions and make the control floating.
    for (const auto& c : floats) {
        SCOPED_TRACE(std::string(c.value, c.value + wcslen(c.value)));
        CControlUI control;
        control.SetAttribute(L"float", c.value);
        EXPECT_EQ(control.IsFloat(), c.floating);
        EXPECT_DOUBLE_EQ(control.GetFloatFractions().left, c.left);
        EXPECT_DOUBLE_EQ(control.GetFloatFractions().right, c.right);
    }
}

// Paints a control on white and tells which pixels changed.
class PaintedControl {
public:
    // Builds a 20 x 20 32-bit DIB, selects it into a memory DC and fills it white. It then places
    // the control over the whole bitmap and paints it there. GdiFlush afterwards makes GDI finish
    // any batched drawing before the pixels are read.
    explicit PaintedControl(CControlUI& control) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 20;
        // A negative height makes the DIB top-down, so row y starts at bits_[y * 20], which is
        // what At relies on.
        info.bmiHeader.biHeight = -20;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = ::SelectObject(dc_, bitmap_);
        // 400 is the 20 x 20 pixel count; 0xFFFFFF is white in the low three bytes, and the top
        // byte is left at zero.
        for (int i = 0; i < 400; ++i) bits_[i] = 0xFFFFFF;
        // The control needs a position before Paint; without it, nothing is placed on the bitmap.
        control.SetPos({0, 0, 20, 20}, false);
        control.Paint(dc_, {0, 0, 20, 20}, nullptr);
        ::GdiFlush();
    }
    // Puts the DC's previous object back before deleting the bitmap, so the bitmap is no longer
    // selected when it is deleted.
    ~PaintedControl() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    // Masks off the top byte so that callers compare plain 0xRRGGBB values.
    uint32_t At(int x, int y) const { return bits_[y * 20 + x] & 0xFFFFFF; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    // Filled in by CreateDIBSection; it points into the bitmap's memory and stays valid only while
    // bitmap_ exists.
    uint32_t* bits_ = nullptr;
};

TEST(ControlPainting, AFocusBorderColourAloneDrawsNoBorderWhileUnfocused) {
    const struct {
        const wchar_t* attributes;
        uint32_t edge;
    } cases[] = {
        {L"bordersize=\"1\" focusbordercolor=\"#FF0000FF\"", 0xFFFFFF},
        {L"bordersize=\"1,1,1,2\" focusbordercolor=\"#FF0000FF\"", 0xFFFFFF},
        {L"bordersize=\"1\" bordercolor=\"#FFFF0000\" focusbordercolor=\"#FF0000FF\"", 0xFF0000},
    };
    // Without bordercolor, the focus colour alone leaves the edges white on an unfocused control;
    // with a red bordercolor, the edges turn red.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attributes, c.attributes + wcslen(c.attributes)));
        CControlUI control;
        control.ApplyAttributeList(c.attributes);
        PaintedControl painted(control);
        // (0,10) lies on the left border and (10,0) on the top one. (10,10) is inside and stays
        // white, because no background colour is set.
        EXPECT_EQ(painted.At(0, 10), c.edge);
        EXPECT_EQ(painted.At(10, 0), c.edge);
        EXPECT_EQ(painted.At(10, 10), 0xFFFFFFu);
    }
}

// A class extending the base's attributes with its own table, as control classes do.
class Gauge : public CControlUI {
public:
    // The Gauge table is tried first, and the base's SetAttribute runs only when that table does
    // not take the name. A name found in both tables therefore gets the Gauge handler.
    void SetAttribute(std::wstring_view name, std::wstring_view value) override {
        // Being static const, the table is built once, on the first call, and shared by every
        // Gauge.
        static const AttributeTable<Gauge> table = {
            {L"level", [](Gauge& self, std::wstring_view v) { self.level = ParseInteger(v); }},
            // Replaces the base's handling of the same name.
            {L"text", [](Gauge& self, std::wstring_view v) { self.SetText(L"gauge:" + std::wstring(v)); }},
        };
        if (!table.Apply(*this, name, value)) CControlUI::SetAttribute(name, value);
    }
    int level = 0;
};

TEST(ControlAttributes, DerivedTablesExtendAndOverrideTheBase) {
    Gauge gauge;
    // colour matches neither table and ends up as a custom attribute; level is taken by Gauge's
    // table and so is not stored as one.
    gauge.ApplyAttributeList(L"level=\"7\" text=\"a\" width=\"30\" colour=\"red\"");
    EXPECT_EQ(gauge.level, 7);
    EXPECT_EQ(gauge.GetText(), L"gauge:a");
    EXPECT_EQ(gauge.GetFixedWidth(), 30);  // the base's table
    ASSERT_NE(gauge.GetCustomAttribute(L"colour"), nullptr);  // nobody's: kept
    EXPECT_EQ(*gauge.GetCustomAttribute(L"colour"), L"red");
    EXPECT_EQ(gauge.GetCustomAttribute(L"level"), nullptr);
}

TEST(ControlTree, VirtualWindowAndInterfaces) {
    TestContainer parent;
    auto* child = new CControlUI();
    parent.Add(child);
    // A child with no virtual window of its own reports its parent's; setting one on the child
    // then overrides the parent's.
    parent.SetVirtualWnd(L"page");
    EXPECT_EQ(child->GetVirtualWnd(), L"page");
    child->SetVirtualWnd(L"own");
    EXPECT_EQ(child->GetVirtualWnd(), L"own");
    // A plain control answers to "Control" but not to "Container", while the container answers to
    // "IContainer".
    EXPECT_EQ(child->GetInterface(L"Control"), child);
    EXPECT_EQ(child->GetInterface(L"Container"), nullptr);
    EXPECT_NE(parent.GetInterface(L"IContainer"), nullptr);
    EXPECT_EQ(child->GetParent(), &parent);
}

// A 200 x 100 window whose root holds a 100 x 50 floating panel at (20, 20) with a
// floating child.
class ControlInWindowTest : public testing::Test {
protected:
    // The panel floats at (20,20) inside the root, sized 100 x 50. The child floats at (5,5)
    // inside the panel, sized 20 x 10.
    void SetUp() override {
        root_ = new TestContainer();
        panel_ = new TestContainer();
        panel_->SetFloat(true);
        panel_->SetFixedXY({20, 20});
        panel_->SetFixedWidth(100);
        panel_->SetFixedHeight(50);
        child_ = new TestButton();
        child_->SetFloat(true);
        child_->SetFixedXY({5, 5});
        child_->SetFixedWidth(20);
        child_->SetFixedHeight(10);
        panel_->Add(child_);
        root_->Add(panel_);
        window_.Manager().AttachRoot(root_);
        ::ShowWindow(window_.Handle(), SW_SHOWNA);
        // Waiting for the single window-init notification means layout has run. A further 30 ms of
        // pumping and a ValidateRect then leave no update pending when the test starts.
        ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(Notify::kWindowInit) == 1; }));
        window_.PumpFor(30);
        ::ValidateRect(window_.Handle(), nullptr);
    }

    // GetUpdateRect leaves the zeroed rect empty when nothing is invalid, so an empty rect means
    // no repaint is pending.
    bool NothingPending() {
        const RECT update = PendingUpdate();
        return ::IsRectEmpty(&update) != FALSE;
    }

    RECT PendingUpdate() {
        RECT update{};
        ::GetUpdateRect(window_.Handle(), &update, FALSE);
        return update;
    }

    // Sized 200 x 100 when the fixture is constructed, before SetUp runs.
    TestWindow window_{200, 100};
    TestContainer* root_ = nullptr;
    TestContainer* panel_ = nullptr;
    TestButton* child_ = nullptr;
};

// The child's origin (5,5) is added to the panel's (20,20), giving (25,25)-(45,35) in window
// coordinates.
TEST_F(ControlInWindowTest, FloatingPositionsAreRelativeToTheParent) {
    EXPECT_TRUE(SameRect(panel_->GetPos(), {20, 20, 120, 70}));
    EXPECT_TRUE(SameRect(child_->GetPos(), {25, 25, 45, 35}));
    EXPECT_TRUE(SameRect(child_->GetPosInParent(), {5, 5, 25, 15}));
    // SetPos writes the placement back, net of the fractions of the parent's size.
    child_->SetFloatFractions({0.5, 0, 0, 0});
    // The rect is relative to the panel, so the panel's origin (20,20) is added to get the window
    // position checked next.
    child_->SetPos({60, 10, 80, 30});
    EXPECT_TRUE(SameRect(child_->GetPos(), {80, 30, 100, 50}));
    EXPECT_EQ(child_->GetFixedXY().cx, 10);  // 60 - 0.5 * 100
    EXPECT_EQ(child_->GetFixedXY().cy, 10);
    EXPECT_EQ(child_->GetFixedWidth(), 70);  // 80 - 10
    EXPECT_EQ(child_->GetFixedHeight(), 20);
}

TEST_F(ControlInWindowTest, InvalidationIsClippedByEveryAncestor) {
    child_->SetText(child_->GetText());  // the same text: nothing to repaint
    EXPECT_TRUE(NothingPending());
    // A real change of text invalidates exactly the child's rectangle.
    child_->SetText(L"new");
    EXPECT_TRUE(SameRect(PendingUpdate(), {25, 25, 45, 35}));
    ::ValidateRect(window_.Handle(), nullptr);

    // Moved outside its parent: every ancestor is visible, yet nothing is repainted.
    child_->SetPos({150, 60, 170, 70}, false);
    ::ValidateRect(window_.Handle(), nullptr);
    child_->Invalidate();
    EXPECT_TRUE(NothingPending());
    // The panel's whole rectangle is still invalidated, which shows the empty result above comes
    // from clipping the child to the panel.
    panel_->Invalidate();
    EXPECT_TRUE(SameRect(PendingUpdate(), {20, 20, 120, 70}));
}

TEST_F(ControlInWindowTest, VisitControlsFlags) {
    struct Collector {
        // Returning nullptr never ends the visit early, so every control the flags let through is
        // collected.
        static CControlUI* Add(CControlUI* control, void* data) {
            static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
            return nullptr;
        }
    };
    std::vector<CControlUI*> order;
    // With no flags, children come before their parent, so the order runs from the deepest control
    // up to the root.
    root_->VisitControls(Collector::Add, &order, 0);
    EXPECT_EQ(order, (std::vector<CControlUI*>{child_, panel_, root_}));
    order.clear();
    // kFindMeFirst puts each control ahead of its children.
    root_->VisitControls(Collector::Add, &order, kFindMeFirst);
    EXPECT_EQ(order, (std::vector<CControlUI*>{root_, panel_, child_}));
    order.clear();
    child_->SetEnabled(false);
    // The disabled child is skipped, while its enabled ancestors are still visited.
    root_->VisitControls(Collector::Add, &order, kFindEnabled);
    EXPECT_EQ(order, (std::vector<CControlUI*>{panel_, root_}));
    order.clear();
    panel_->SetVisible(false);
    // Hiding the panel leaves out both the panel and the child inside it.
    root_->VisitControls(Collector::Add, &order, kFindVisible);
    EXPECT_EQ(order, (std::vector<CControlUI*>{root_}));
    // The panel is shown again and messages are pumped, so that layout places the sibling added
    // next.
    panel_->SetVisible(true);
    window_.PumpFor(30);

    // Two overlapping floating siblings: visible + hit test + top first finds the later.
    auto* later = new TestButton();
    later->SetFloat(true);
    later->SetFixedXY({10, 0});
    later->SetFixedWidth(20);
    later->SetFixedHeight(10);
    panel_->Add(later);
    window_.PumpFor(30);
    // (35,25) lies inside the child, (25..45, 25..35), and inside later, which is at 20 + 10 =
    // 30..50 across and 20..30 down.
    POINT point{35, 25};
    // accept returns whatever it is given, so the result is the first control the flags let
    // through.
    auto accept = [](CControlUI* control, void*) { return control; };
    EXPECT_EQ(root_->VisitControls(accept, &point, 0x15), later);
    // The manager's hit test must agree with the flag-driven visit.
    EXPECT_EQ(window_.Manager().FindControlAt(point), later);
}

TEST_F(ControlInWindowTest, TheTreePaintsBackgroundsAndBorders) {
    root_->SetAttribute(L"bkcolor", L"#FF202020");
    panel_->SetAttribute(L"bkcolor", L"#80FFFFFF");  // half over the root's grey
    child_->SetAttribute(L"bkcolor", L"#FFFF0000");
    child_->SetAttribute(L"bordercolor", L"#FF00FF00");
    child_->SetAttribute(L"bordersize", L"1");
    window_.PumpFor(30);

    HDC memory = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // 200 x -100: a top-down 32-bit bitmap the size of the client area.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::SendMessageW(window_.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    ::GdiFlush();
    // Masks off the top byte; row y starts at index y * 200.
    auto at = [&](int x, int y) { return static_cast<uint32_t*>(bits)[y * 200 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(5, 5), 0x202020u);                  // root
    const uint32_t blended = at(60, 60);             // panel over root
    // The low byte is blue. Half-opaque white over 0x20 gives 32 + (255 - 32) * 128 / 255, about
    // 143 to 144, so 0x8F with a tolerance of 3 absorbs rounding.
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0x8F, 3);
    EXPECT_EQ(at(25, 25), 0x00FF00u);                // child's border, drawn inside
    // (44,34) is the bottom-right pixel inside the child, since its rect (25,25)-(45,35) excludes
    // the right and bottom edges.
    EXPECT_EQ(at(44, 34), 0x00FF00u);
    EXPECT_EQ(at(30, 30), 0xFF0000u);                // child's background
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}

TEST_F(ControlInWindowTest, HidingTheFocusedControlClearsTheFocus) {
    window_.Manager().SetFocus(child_);
    ASSERT_EQ(window_.Manager().GetFocus(), child_);
    EXPECT_TRUE(child_->IsFocused());
    panel_->SetVisible(false);
    // Both the panel and the child are marked hidden before the focus is checked.
    child_->SetInheritedVisible(false);
    EXPECT_EQ(window_.Manager().GetFocus(), nullptr);
    EXPECT_FALSE(child_->IsFocused());
}

}  // namespace
