// Helpers of the signing tests: programs run to their end, a loopback port
// that refuses connections, one that never answers, one that answers every
// request alike, and an RFC 3161 time-stamp service on
// 127.0.0.1 (openssl's reply behind a small HTTP server) with a certificate
// of its own, all made at test time.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Launch.h"
#include "tests/support/TempFolder.h"

namespace tsr::test {

namespace fs = std::filesystem;

inline void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Runs a program to its end; its output when it failed.
inline std::string RunTool(std::vector<std::string> argv, int* exitCode = nullptr,
                           const std::string& input = std::string()) {
  tsr::LaunchRequest request;
  for (auto& a : argv) request.argv.push_back(CString::FromUtf8(a));
  request.wait = true;
  if (!input.empty()) request.input = input;
  const tsr::LaunchResult r = tsr::Launch(request);
  if (exitCode) *exitCode = r.status == tsr::LaunchResult::Exited ? r.exitCode : -1;
  return r.output;
}

inline void MustRun(const std::vector<std::string>& argv) {
  int code = 0;
  const std::string out = RunTool(argv, &code);
  ASSERT_EQ(code, 0) << argv[0] << " " << argv[1] << ": " << out;
}

// A loopback port of its own. Closed (bound, never listening), a connection
// to it is refused; listening, the system completes connections and nobody
// ever answers a request, as a time-stamp server that hangs.
class LoopbackPort {
public:
  explicit LoopbackPort(bool bListen) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (bListen) listen(m_fd, 64);
    socklen_t len = sizeof a;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
  }
  ~LoopbackPort() { close(m_fd); }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  CString Url() const {
    CString s;
    s.Format(L"http://127.0.0.1:%d/tsr", m_port);
    return s;
  }
  int Fd() const { return m_fd; }

private:
  int m_fd = -1;
  int m_port = 0;
};

struct ClosedPort : LoopbackPort {
  ClosedPort() : LoopbackPort(false) {}
};
struct SilentServer : LoopbackPort {
  SilentServer() : LoopbackPort(true) {}
};

// A loopback HTTP server that gives every request the same answer, as a
// time-stamp server that fails in its own way does.
class AnsweringServer {
public:
  AnsweringServer(int status, const std::string& reason, const std::string& contentType, const std::string& body)
      : m_port(true) {
    m_answer = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    m_stop = eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { Serve(); });
  }
  ~AnsweringServer() {
    const uint64_t one = 1;
    (void)!write(m_stop, &one, sizeof one);
    m_thread.join();
    close(m_stop);
  }
  AnsweringServer(const AnsweringServer&) = delete;
  AnsweringServer& operator=(const AnsweringServer&) = delete;
  CString Url() const { return m_port.Url(); }

private:
  void Serve() {
    for (;;) {
      pollfd fds[2] = {{m_port.Fd(), POLLIN, 0}, {m_stop, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 || fds[1].revents) return;
      const int client = accept4(m_port.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // The request's head and its body, before the answer.
      std::string request;
      char buf[4096];
      size_t need = std::string::npos;
      while (need == std::string::npos || request.size() < need) {
        const ssize_t n = read(client, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
        const size_t head = request.find("\r\n\r\n");
        if (need == std::string::npos && head != std::string::npos) {
          const size_t length = request.find("Content-Length:");
          need =
              head + 4 + (length != std::string::npos ? std::strtoul(request.c_str() + length + 15, nullptr, 10) : 0);
        }
      }
      (void)!write(client, m_answer.data(), m_answer.size());
      close(client);
    }
  }

  LoopbackPort m_port;
  std::string m_answer;
  int m_stop = -1;
  std::thread m_thread;
};

// The processes whose parent is `parent` and whose command name is `name`,
// that have not ended.
inline std::vector<pid_t> RunningChildren(pid_t parent, const std::string& name) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string pid = e.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (comm) state ppid ...": the name may hold blanks and brackets.
    const std::string stat = ReadWholeFile(e.path() / "stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) continue;
    const char state = stat[close + 2];
    if (stat.substr(open + 1, close - open - 1) != name || state == 'Z' || state == 'X') continue;
    if (std::atoi(stat.c_str() + close + 4) == parent) found.push_back(std::atoi(pid.c_str()));
  }
  return found;
}

// Whether a process has ended (a zombie nobody reaps has).
inline bool ProcessEnded(pid_t pid) {
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' || stat[close + 2] == 'X';
}

// Asks probe() until it answers true or patienceMs have passed.
inline bool WaitFor(const std::function<bool()>& probe, int patienceMs = 60000) {
  for (int waited = 0; !probe(); waited += 5) {
    if (waited >= patienceMs) return false;
    usleep(5000);
  }
  return true;
}

// An RFC 3161 time-stamp service on 127.0.0.1: openssl's reply behind a
// small HTTP server, with a certificate made for it.
class TimestampServer {
public:
  explicit TimestampServer(const fs::path& dir) : m_dir(dir) {
    Write(dir / "tsa-req.cnf",
          "[req]\ndistinguished_name=dn\nprompt=no\nx509_extensions=ext\n[dn]\nCN=Test Time Stamps\n[ext]\n"
          "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=critical,timeStamping\n");
    MustRun({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", (dir / "tsa.key").string(), "-out",
             Pem(), "-days", "3", "-config", (dir / "tsa-req.cnf").string()});
    Write(dir / "ts.cnf", "[tsa]\ndefault_tsa=tsa1\n[tsa1]\nserial=" + (dir / "serial").string() +
                              "\ncrypto_device=builtin\nsigner_cert=" + Pem() + "\ncerts=" + Pem() +
                              "\nsigner_key=" + (dir / "tsa.key").string() +
                              "\nsigner_digest=sha256\ndefault_policy=1.2.3.4.1\ndigests=sha256,sha384,sha512\n"
                              "accuracy=secs:1\nordering=no\ntsa_name=no\ness_cert_id_chain=no\n"
                              "ess_cert_id_alg=sha256\n");
    Write(dir / "tsa.py", R"(import http.server, os, subprocess, sys, tempfile
cnf, portfile = sys.argv[1], sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with tempfile.TemporaryDirectory() as d:
            q, r = os.path.join(d, 'q'), os.path.join(d, 'r')
            open(q, 'wb').write(body)
            ok = subprocess.run(['openssl', 'ts', '-reply', '-config', cnf, '-queryfile', q, '-out', r],
                                stderr=subprocess.DEVNULL).returncode == 0
            data = open(r, 'rb').read() if ok else b''
        self.send_response(200 if ok else 500)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
open(portfile + '.tmp', 'w').write(str(server.server_address[1]))
os.rename(portfile + '.tmp', portfile)
server.serve_forever()
)");
    tsr::LaunchRequest request;
    for (const std::string& a :
         {std::string("python3"), (dir / "tsa.py").string(), (dir / "ts.cnf").string(), (dir / "port").string()})
      request.argv.push_back(CString::FromUtf8(a));
    m_pid = tsr::Launch(request).pid;
  }
  ~TimestampServer() {
    if (m_pid > 0) kill(m_pid, SIGTERM);
  }
  std::string Pem() const { return (m_dir / "tsa.pem").string(); }
  // Once the server listens: it names its port only then.
  CString Url() const {
    const fs::path port = m_dir / "port";
    while (m_pid > 0 && !fs::exists(port) && kill(m_pid, 0) == 0) usleep(20000);
    return L"http://127.0.0.1:" + CString::FromUtf8(ReadWholeFile(port)) + L"/tsr";
  }

private:
  fs::path m_dir;
  int m_pid = 0;
};

}  // namespace tsr::test
