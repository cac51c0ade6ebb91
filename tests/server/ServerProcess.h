// Runs the qdm-server program for a test: its output is collected, its
// port read from "listening on 127.0.0.1:PORT", and it is stopped with
// SIGTERM at the end.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qdm::server::test {

class ServerProcess {
public:
    // `maxFiles`, when not 0, is the child's limit of open file descriptors.
    explicit ServerProcess(const std::vector<std::string> &args, long maxFiles = 0)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            if (maxFiles > 0) {
                const rlimit limit{static_cast<rlim_t>(maxFiles), static_cast<rlim_t>(maxFiles)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(QDM_SERVER_BIN));
            for (const auto &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(QDM_SERVER_BIN, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
    }
    ~ServerProcess()
    {
        Stop();
        if (m_out >= 0)
            ::close(m_out);
    }

    // Reads output until `text` shows up (or the program ends, or 20 s pass).
    bool WaitFor(const std::string &text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n <= 0)
                return m_output.find(text) != std::string::npos;
            m_output.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    // The port from "listening on 127.0.0.1:PORT".
    std::uint16_t Port()
    {
        if (!WaitFor("listening on 127.0.0.1:") || !WaitFor("\n"))
            return 0;
        const std::size_t at = m_output.find("listening on 127.0.0.1:") + 23;
        return static_cast<std::uint16_t>(std::stoi(m_output.substr(at)));
    }
    // Sends SIGTERM and returns the exit status. A server that has not ended
    // 30 s later is killed and reported as 255, so that a server deaf to
    // SIGTERM fails its test instead of hanging it.
    int Stop()
    {
        if (m_pid <= 0)
            return m_status;
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                Wait();
                m_output += "\n[the server did not end within 30 s of SIGTERM]\n";
                return m_status = 255;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
        WaitFor("\x01never"); // drain the output
        return m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Wait()
    {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        WaitFor("\x01never"); // drain the output
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_status;
    }
    // Kills the program at once, as a crash or a power cut would.
    int Kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        return Wait();
    }
    pid_t Pid() const { return m_pid; }
    const std::string &Output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_status = -1;
    std::string m_output;
};

} // namespace qdm::server::test
