/*
 * Fixed answer and question texts that the link puts in place of failed exchanges. The `_w`
 * literals carry the Cyrillic into Windows-1251; the Latin-only ones stay plain.
 */
#include "link/LinkTexts.h"

#include "core/Win1251.h"

namespace qdm {

std::string UnknownErrorAnswer()
{
    return "Error#0 - Unknown error.";
}

std::string ConnectionClosedAnswer()
{
    // The lines end in CRLF, the same break the other multi-line texts here use.
    return "E-00: Соединение прекращено сервером (Connection closed gracefully).\r\n"
           "Вероятные причины:\r\n"
           " - произошла ошибка передачи информации по каналам связи;\r\n"
           " - произошла ошибка архивирования/шифрования на сервере и ваш запрос не может "
           "быть обработан;\r\n"
           " - вы находитесь за \"огненной стеной\";\r\n"
           " Обратитесь к системному администратору за помощью. Обратитесь за помощью к "
           "системному администратору."_w;
}

std::string NoReplyAnswer()
{
    return "E-00: Can not get a reply from server.";
}

std::string WithdrawnAnswer()
{
    return "E-00: Сервер не ответил. Запрос отозван: сервер его не получил."_w;
}

std::string StoppedWaitingAnswer(const std::string &HostPort)
{
    // The message comes first, then HostPort on its own line, e.g. "...прекращено
    // пользователем.\r\nHost h : Port p".
    return "E-00: Ожидание ответа сервера прекращено пользователем.\r\n"_w + HostPort;
}

std::string CompressionErrorAnswer()
{
    return "E-02 Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w;
}

std::string DecryptFailureText()
{
    return "Ошибка криптования вщникла в библиотеке QDDLL.DLL"_w;
}

std::string DecompressFailureText()
{
    return "Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w;
}

std::string AnswerTooLargeText(unsigned long long DeclaredBytes, unsigned long long MaxBytes)
{
    const auto mib = [](unsigned long long Bytes) {
        // Rounds up to whole mebibytes: 1048576 bytes gives 1, 1048577 gives 2, and 0 gives 0.
        return std::to_string((Bytes + 0xFFFFF) >> 20);
    };
    // Starts with the library's decompression failure text and puts the refusal and both sizes on
    // the next line.
    return DecompressFailureText() + "\r\nОтвет сервера не принят: распакованный он занял бы "_w +
           mib(DeclaredBytes) + " МБ, а принимается не больше "_w + mib(MaxBytes) +
           " МБ. Сузьте запрос (период, счет)."_w;
}

std::string WaitMoreQuestion()
{
    return "Нет ответа от сервера. Подождать еще?"_w;
}

} // namespace qdm
