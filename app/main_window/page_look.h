#pragma once
// How the window looks on each page of "mainTabLt": the root's background and the
// title strip's page.
#include <optional>

struct PageLook {
    const wchar_t* background;
    std::optional<int> titlePage;  // none: the title strip stays as it is
};

inline PageLook PageLookFor(int page) {
    switch (page) {
    case 0: return {L"res\\mainWnd\\bg1.png", 1};
    case 1: return {L"res\\mainWnd\\bg2.png", 1};
    case 2: return {L"res\\mainWnd\\bg3.png", std::nullopt};
    case 3: return {L"res\\mainWnd\\bg4.png", 2};
    default: return {L"res\\mainWnd\\bg1.png", 0};
    }
}
