/*
 * Keeps a control's Tag and Hint as Qt dynamic properties, so any object can carry them without a
 * subclass. The hint is stored as raw bytes, never as a QString, so its Windows-1251 text comes
 * back byte for byte.
 */
#include "widgets/ControlState.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

namespace qdm {
namespace {

constexpr char kTagProperty[] = "Tag";
constexpr char kHintProperty[] = "Hint";

} // namespace

int Tag(const QObject *control)
{
    // A null control and an unset property both give 0.
    return control ? control->property(kTagProperty).toInt() : 0;
}

void SetTag(QObject *control, int tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

std::string HintOf(const QObject *control)
{
    if (!control)
        return {};
    // An unset hint converts to empty bytes, giving an empty string.
    const QByteArray bytes = control->property(kHintProperty).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetHint(QObject *control, const std::string &hint)
{
    if (control)
        control->setProperty(kHintProperty,
                             QByteArray(hint.data(), static_cast<qsizetype>(hint.size())));
}

} // namespace qdm
