// The application's style shows Qt's own pictures as Fusion shows them:
// the extension arrows of tool bars and menu bars in every size, left to
// right and right to left. (Its group box frames are compared in
// TiledPaintingTest, drawn in bands.)
#include "widgets/PngByNameStyle.h"

#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace qdm {
namespace {

TEST(PngByNameStyle, ShowsTheExtensionArrowsAsFusion)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> ours(PngByNameStyle::Make(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion && ours);
    EXPECT_EQ(PngByNameStyle::KindOf(ours.get()), fusion->name());
    QStyleOption rtl;
    rtl.direction = Qt::RightToLeft;
    const struct {
        const char *what;
        QStyle::StandardPixmap pixmap;
        const QStyleOption *option;
    } cases[] = {
        {"tool bar", QStyle::SP_ToolBarHorizontalExtensionButton, nullptr},
        {"tool bar, right to left", QStyle::SP_ToolBarHorizontalExtensionButton, &rtl},
        {"vertical tool bar", QStyle::SP_ToolBarVerticalExtensionButton, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QIcon expected = fusion->standardIcon(c.pixmap, c.option);
        const QIcon icon = ours->standardIcon(c.pixmap, c.option);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
        for (const QSize size : {QSize(8, 5), QSize(16, 10), QSize(24, 24), QSize(32, 20)})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                EXPECT_EQ(icon.pixmap(size, mode).toImage(), expected.pixmap(size, mode).toImage())
                    << size.width() << "x" << size.height() << " mode " << mode;
    }
}

TEST(PngByNameStyle, LeavesOtherStylesAsTheyDraw)
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    std::unique_ptr<QStyle> ours(PngByNameStyle::Make(QStringLiteral("Windows")));
    ASSERT_TRUE(windows && ours);
    const QIcon expected = windows->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    EXPECT_EQ(
        ours->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 10).toImage(),
        expected.pixmap(16, 10).toImage());
    EXPECT_EQ(PngByNameStyle::Make(QStringLiteral("no such style")), nullptr);
}

} // namespace
} // namespace qdm
