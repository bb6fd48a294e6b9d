// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace kolvenar::test {

/// A self-signed certificate for 127.0.0.1 and its key, made by the openssl program in a
/// folder of its own that goes with the object. The certificate is its own authority.
class TestCertificate {
public:
    TestCertificate()
    {
        char folder[] = "/tmp/kolvenar-tls-XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("mkdtemp");
        m_folder = folder;
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            keyFile() + "' -out '" + certificateFile() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("openssl req failed");
    }
    ~TestCertificate() { std::filesystem::remove_all(m_folder); }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    std::string certificateFile() const { return m_folder + "/cert.pem"; }
    std::string keyFile() const { return m_folder + "/key.pem"; }

private:
    std::string m_folder;
};

/// An https server on 127.0.0.1 with the given certificate, answering every GET and HEAD
/// with one status and body and recording the path and Authorization header of each request.
class TlsAnswerServer {
public:
    struct Seen {
        std::string path;
        std::string authorization;
    };

    TlsAnswerServer(const TestCertificate& certificate, int status, std::string body,
                    std::string contentType = "application/json")
        : m_server(certificate.certificateFile().c_str(), certificate.keyFile().c_str())
    {
        if (!m_server.is_valid())
            throw std::runtime_error("TLS server setup");
        auto answer = [this, status, body, contentType](const httplib::Request& request,
                                                        httplib::Response& response) {
            {
                const std::lock_guard lock(m_mutex);
                m_seen.push_back({request.path, request.get_header_value("Authorization")});
            }
            response.status = status;
            response.set_content(body, contentType);
        };
        m_server.Get(".*", answer);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TlsAnswerServer()
    {
        m_server.stop();
        m_thread.join();
    }
    TlsAnswerServer(const TlsAnswerServer&) = delete;
    TlsAnswerServer& operator=(const TlsAnswerServer&) = delete;

    std::string url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::vector<Seen> seen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    httplib::SSLServer m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

/// Trusts `certificate` for the span of a test, the way a user names another store for
/// curl's own tool.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const TestCertificate& certificate)
    {
        setenv("CURL_CA_BUNDLE", certificate.certificateFile().c_str(), 1);
    }
    ~TrustedCertificate() { unsetenv("CURL_CA_BUNDLE"); }
    TrustedCertificate(const TrustedCertificate&) = delete;
    TrustedCertificate& operator=(const TrustedCertificate&) = delete;
};

} // namespace kolvenar::test
