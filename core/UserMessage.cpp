/*
 * Builds error and warning boxes; only ErrorMessage frames Text between "Ошибка!" and CR LF,
 * leaving Caption empty, while the others keep both as given.
 */
#include "core/UserMessage.h"

#include "core/Win1251.h"

namespace qdm {

UserMessage ErrorMessage(const std::string &Text)
{
    return {BoxKind::Error, "Ошибка!"_w + "\r\n" + Text + "\r\n", {}};
}

UserMessage ErrorBoxMessage(const std::string &Text, const std::string &Caption)
{
    return {BoxKind::Error, Text, Caption};
}

UserMessage WarningMessage(const std::string &Text, const std::string &Caption)
{
    return {BoxKind::Warning, Text, Caption};
}

} // namespace qdm
