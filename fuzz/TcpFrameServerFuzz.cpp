// The bridge's reading of a request frame from its socket, then of the
// request inside: the frame is read from a socket pair that holds the input,
// and its payload is answered twice: as it came (it must fail to unpack
// without harm) and packed as the client packs a request (both sides hold
// the key, so a peer can send any request text), which reaches the request
// header and the command handler.
#include "FuzzSupport.h"
#include "core/Session.h"
#include "link/TcpFrame.h"
#include "server/BridgeServer.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A frame longer than the largest input cannot be whole; refusing it early
// spares an allocation of the full 64 MiB per run.
constexpr std::size_t kMaxInput = 64 * 1024;

const qdm::server::BridgeServer &Bridge()
{
    static const qdm::server::BridgeServer bridge(qdm::fuzz::DemoDatabase(), nullptr);
    return bridge;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    if (size > kMaxInput)
        return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        std::abort();
    const int buffer = 2 * kMaxInput;
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    fuzz::Require(::send(fds[0], data, size, 0) == static_cast<ssize_t>(size));
    ::shutdown(fds[0], SHUT_WR);
    std::string payload;
    const bool read = server::ReadFrame(fds[1], payload, kMaxInput);
    ::close(fds[0]);
    ::close(fds[1]);
    if (!read)
        return 0;
    fuzz::Require(!payload.empty() && payload.size() + 4 <= size);

    fuzz::Require(Bridge().AnswerPayload(payload).empty());
    Session S;
    const std::optional<std::string> packed = PackRequest(S, payload);
    fuzz::Require(packed.has_value());
    Bridge().AnswerPayload(*packed);
    return 0;
}
