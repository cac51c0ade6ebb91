// The pictures of the four skinned buttons of the main tool bar: Delete,
// New, Replace and Invert change their picture as the mouse passes over them
// and presses them. Pictures are numbered as in the image list
// `MainButtons`:
//
//   button    normal  under the mouse  pressed
//   Delete      0           3             2
//   New         4           7             6
//   Replace     8          11            10
//   Invert     12          15             -
//
// A button's `Tag` records its picture state: the picture number for
// Delete, New and Replace, 4 (normal) or 7 (under the mouse) for Invert;
// 0 after the tool bar has reset it. Positions are in pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <array>

namespace qdm {

enum class SkinnedButton { Delete, New, Replace, Inverse };
inline constexpr int SkinnedButtonCount = 4;

struct SkinPictures {
    int Normal;
    int UnderMouse;
    int Pressed; // -1: the button has no pressed picture
};

SkinPictures PicturesOf(SkinnedButton Button);

class ToolBarSkin {
public:
    ToolBarSkin();

    int Picture(SkinnedButton Button) const { return m_picture[Index(Button)]; }
    int Tag(SkinnedButton Button) const { return m_tag[Index(Button)]; }

    // The mouse over Button at button coordinates (X, Y): the picture for
    // under the mouse inside the inner square 4..25 (both ways), the normal
    // picture elsewhere on the button.
    void HoverButton(SkinnedButton Button, int X, int Y);
    // Delete, New and Replace show their pressed picture while the mouse is
    // down, the normal one after; Invert has none.
    void PressButton(SkinnedButton Button);
    void ReleaseButton(SkinnedButton Button);
    // The mouse over the tool bar (or the window) at tool-bar coordinates:
    // Delete, New and Replace, unless reset already, go back to their normal
    // picture when Cursor is not strictly inside their rectangle (Rects, in
    // tool-bar coordinates, by `SkinnedButton`). Invert is not reset here:
    // it keeps its picture until the mouse moves over it again.
    void HoverToolBar(QPoint Cursor, const std::array<QRect, SkinnedButtonCount> &Rects);

private:
    static std::size_t Index(SkinnedButton Button) { return static_cast<std::size_t>(Button); }
    void Show(SkinnedButton Button, int Picture, int Tag);

    std::array<int, SkinnedButtonCount> m_picture{};
    std::array<int, SkinnedButtonCount> m_tag{};
};

} // namespace qdm
