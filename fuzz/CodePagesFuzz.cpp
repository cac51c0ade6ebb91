// The code-page converters on any bytes: the block-at-a-time conversions
// (vector kernels) must give what the byte tables give, in place and into a
// buffer of any size; the lengths never change.
#include "FuzzSupport.h"
#include "core/CodePages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string input = fuzz::Bytes(data, size);

    const std::string dos = WinToDos(input, 255);
    fuzz::Require(dos.size() == size && WinToDos(input, 0) == input);
    const std::string win = DosTextToWin(input);
    fuzz::Require(win == DosToWin(DosGraphicsToAscii(input)));

    std::string buffer = input; // in place
    WinToDosInto(buffer, 255, buffer);
    fuzz::Require(buffer == dos);
    buffer = input;
    DosTextToWinInto(buffer, buffer);
    fuzz::Require(buffer == win);
    // A part of the buffer itself, converted into that buffer.
    buffer = input;
    const std::size_t half = size / 2;
    DosTextToWinInto(std::string_view(buffer).substr(half), buffer);
    fuzz::Require(buffer == win.substr(half));

    CleanTableLine(DosGraphicsToAscii(input), ';');
    return 0;
}
