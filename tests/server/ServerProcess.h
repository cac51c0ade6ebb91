// Runs the qdm-server program for a test: its output is collected, its
// port read from "listening on 127.0.0.1:PORT", and it is stopped with
// SIGTERM at the end.
#pragma once

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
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
        // The output is read all the time, not only while a test waits for
        // a line: a server whose pipe is full blocks in its log, stops
        // answering and cannot end when told to.
        m_reader = std::thread([this, fd = out[0]] { ReadOutput(fd); });
    }
    ~ServerProcess()
    {
        Stop();
        if (m_reader.joinable())
            m_reader.join();
    }

    // Waits until `text` shows up in the output (false when the program's
    // output ends first, or 20 s pass).
    bool WaitFor(const std::string &text)
    {
        std::unique_lock lock(m_mutex);
        return m_grew.wait_for(lock, std::chrono::seconds(20), [&] {
            return m_output.find(text) != std::string::npos || m_ended;
        }) && m_output.find(text) != std::string::npos;
    }
    // The port from "listening on 127.0.0.1:PORT".
    std::uint16_t Port()
    {
        if (!WaitFor("listening on 127.0.0.1:"))
            return 0;
        std::unique_lock lock(m_mutex);
        const std::size_t at = m_output.find("listening on 127.0.0.1:") + 23;
        if (!m_grew.wait_for(lock, std::chrono::seconds(20), [&] {
                return m_output.find('\n', at) != std::string::npos || m_ended;
            }))
            return 0;
        return static_cast<std::uint16_t>(std::atoi(m_output.c_str() + at));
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
                std::lock_guard lock(m_mutex);
                m_output += "\n[the server did not end within 30 s of SIGTERM]\n";
                return m_status = 255;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
        WaitForEnd();
        return m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Wait()
    {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        WaitForEnd();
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
    // What the program has written so far.
    std::string Output() const
    {
        std::lock_guard lock(m_mutex);
        return m_output;
    }

private:
    void ReadOutput(int fd)
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            std::lock_guard lock(m_mutex);
            if (n <= 0) {
                m_ended = true;
                m_grew.notify_all();
                break;
            }
            m_output.append(buf, static_cast<std::size_t>(n));
            m_grew.notify_all();
        }
        ::close(fd);
    }
    // The program has ended; what it wrote last is read to its end (a
    // child it left behind may hold the pipe: 5 s at most).
    void WaitForEnd()
    {
        std::unique_lock lock(m_mutex);
        m_grew.wait_for(lock, std::chrono::seconds(5), [&] { return m_ended; });
    }

    pid_t m_pid = -1;
    int m_status = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_grew;
    std::string m_output;
    bool m_ended = false;
    std::thread m_reader;
};

} // namespace qdm::server::test
