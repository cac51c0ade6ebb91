// The server's command handler on any request text (code page 866, as both
// links hand it over) against the demo books.
#include "FuzzSupport.h"
#include "server/Database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const server::CommandHandler handler(fuzz::DemoDatabase().books(), size % 2 == 1);
    server::RequestSummary summary;
    handler.Handle(fuzz::Bytes(data, size), &summary);
    return 0;
}
