#include "widgets/PngByNameStyle.h"

#include "widgets/PaintBands.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

namespace qdm {

namespace {

// Fusion's space above a group box's frame, in pixels.
constexpr int kGroupBoxTopMargin = 3;

// One of the pictures Qt's styles keep in its resources, read as PNG;
// a null pixmap when it is not there.
QPixmap StylePicture(const QString &File)
{
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + File,
                        "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The icon of the pictures `Pattern` names with %1 for each of `Sides`;
// a null icon when one of them is missing.
QIcon IconOfPictures(const QString &Pattern, std::initializer_list<int> Sides)
{
    QIcon icon;
    for (const int side : Sides) {
        const QPixmap picture = StylePicture(Pattern.arg(side));
        if (picture.isNull())
            return QIcon();
        icon.addPixmap(picture);
    }
    return icon;
}

QPixmap GroupBoxFrame()
{
    static const QString key = QStringLiteral("qdm-fusion-groupbox");
    QPixmap frame;
    if (!QPixmapCache::find(key, &frame)) {
        frame = StylePicture(QStringLiteral("fusion_groupbox.png"));
        if (!frame.isNull())
            QPixmapCache::insert(key, frame);
    }
    return frame;
}

} // namespace

PngByNameStyle::PngByNameStyle(QStyle *Base)
    : QProxyStyle(Base),
      m_fusion(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
{
}

PngByNameStyle *PngByNameStyle::Make(const QString &Name)
{
    QStyle *base = QStyleFactory::create(Name);
    return base ? new PngByNameStyle(base) : nullptr;
}

QString PngByNameStyle::KindOf(const QStyle *Style)
{
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(Style))
        return KindOf(proxy->baseStyle());
    return Style ? Style->name() : QString();
}

QIcon PngByNameStyle::standardIcon(StandardPixmap Pixmap, const QStyleOption *Option,
                                   const QWidget *Widget) const
{
    QIcon *icon = nullptr;
    if (m_fusion && Pixmap == SP_ToolBarHorizontalExtensionButton) {
        const bool rtl =
            Option ? Option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        icon = &m_horizontalArrows[rtl ? 1 : 0];
        if (icon->isNull())
            *icon = IconOfPictures(rtl ? QStringLiteral("toolbar-ext-h-rtl-%1.png")
                                       : QStringLiteral("toolbar-ext-h-%1.png"),
                                   {8, 16, 32});
    } else if (m_fusion && Pixmap == SP_ToolBarVerticalExtensionButton) {
        icon = &m_verticalArrows;
        if (icon->isNull())
            *icon = IconOfPictures(QStringLiteral("toolbar-ext-v-%1.png"), {5, 10, 20});
    }
    return icon && !icon->isNull() ? *icon : QProxyStyle::standardIcon(Pixmap, Option, Widget);
}

void PngByNameStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption *Option,
                                   QPainter *Painter, const QWidget *Widget) const
{
    if (!m_fusion || Element != PE_FrameGroupBox || !Option || !Painter) {
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
        return;
    }
    const QPixmap frame = GroupBoxFrame();
    if (frame.isNull()) {
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
        return;
    }
    // Below the title's line, as Fusion lays it; a box with neither title
    // nor check box has no such line.
    int top = kGroupBoxTopMargin;
    const auto *box = qobject_cast<const QGroupBox *>(Widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                    Option->fontMetrics.height());
    // In bands of rows: the picture's edges and middle are stretched over
    // the box's height, a span per row.
    const QRect area = Option->rect.adjusted(0, top, 0, 0);
    for (int row = area.top(); row <= area.bottom(); row += kBandLines) {
        Painter->save();
        Painter->setClipRect(QRect(area.left(), row, area.width(), kBandLines), Qt::IntersectClip);
        qDrawBorderPixmap(Painter, area, QMargins(6, 6, 6, 6), frame);
        Painter->restore();
    }
}

} // namespace qdm
