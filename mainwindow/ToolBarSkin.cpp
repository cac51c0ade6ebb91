/*
 * Keeps, for each of the four skinned buttons, the picture shown and a tag recording its state,
 * and moves them between normal, under-the-mouse and pressed pictures on mouse events. Tags start
 * at 0, which is also what HoverToolBar writes, so a non-zero tag marks a button still to reset.
 */
#include "mainwindow/ToolBarSkin.h"

namespace qdm {

namespace {

constexpr int kInnerFrom = 4;
constexpr int kInnerTo = 25;
constexpr int kInverseNormalTag = 4;
constexpr int kInverseUnderMouseTag = 7;

// Left and top edges count as outside; left()+width() is one past right(), so the right and bottom
// pixels count as inside.
bool StrictlyInside(QPoint P, const QRect &R)
{
    return P.x() > R.left() && P.x() < R.left() + R.width() && P.y() > R.top() &&
           P.y() < R.top() + R.height();
}

} // namespace

SkinPictures PicturesOf(SkinnedButton Button)
{
    switch (Button) {
    case SkinnedButton::Delete:
        return {0, 3, 2};
    case SkinnedButton::New:
        return {4, 7, 6};
    case SkinnedButton::Replace:
        return {8, 11, 10};
    case SkinnedButton::Inverse:
        break;
    }
    // Invert has no pressed picture: -1.
    return {12, 15, -1};
}

ToolBarSkin::ToolBarSkin()
{
    for (int i = 0; i < SkinnedButtonCount; ++i)
        m_picture[static_cast<std::size_t>(i)] = PicturesOf(static_cast<SkinnedButton>(i)).Normal;
}

void ToolBarSkin::Show(SkinnedButton Button, int Picture, int Tag)
{
    m_picture[Index(Button)] = Picture;
    m_tag[Index(Button)] = Tag;
}

void ToolBarSkin::HoverButton(SkinnedButton Button, int X, int Y)
{
    const SkinPictures p = PicturesOf(Button);
    const bool inner = X >= kInnerFrom && X <= kInnerTo && Y >= kInnerFrom && Y <= kInnerTo;
    const bool inverse = Button == SkinnedButton::Inverse;
    const int underTag = inverse ? kInverseUnderMouseTag : p.UnderMouse;
    if (inner) {
        // Re-shown only when the tag changes; the normal branch always writes.
        if (Tag(Button) != underTag)
            Show(Button, p.UnderMouse, underTag);
    } else {
        // Invert's tag is 4 or 7; for the others the tag equals the picture number.
        Show(Button, p.Normal, inverse ? kInverseNormalTag : p.Normal);
    }
}

void ToolBarSkin::PressButton(SkinnedButton Button)
{
    const SkinPictures p = PicturesOf(Button);
    if (p.Pressed >= 0)
        Show(Button, p.Pressed, p.Pressed);
}

void ToolBarSkin::ReleaseButton(SkinnedButton Button)
{
    const SkinPictures p = PicturesOf(Button);
    if (p.Pressed >= 0)
        Show(Button, p.Normal, p.Normal);
}

void ToolBarSkin::HoverToolBar(QPoint Cursor, const std::array<QRect, SkinnedButtonCount> &Rects)
{
    for (SkinnedButton b : {SkinnedButton::Delete, SkinnedButton::New, SkinnedButton::Replace}) {
        // Buttons with tag 0 were reset already and are skipped; Invert is never reset here.
        if (Tag(b) != 0 && !StrictlyInside(Cursor, Rects[Index(b)]))
            Show(b, PicturesOf(b).Normal, 0);
    }
}

} // namespace qdm
