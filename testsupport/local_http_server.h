// A small HTTP server for tests: fixed answers by path on the loopback address, one thread per
// connection, until destroyed. Paths it does not know are answered 404.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tamsel::testing {

// One answer of the server: the raw bytes it sends, and whether it then holds the connection
// until the client goes; or whether it holds the request unanswered until the test lets it go
// (LocalServer::Release) or the client goes.
struct Answer {
  std::string bytes;
  bool hold = false;
  bool heldBack = false;
};

// The answer, sent only once the test lets held requests go.
inline Answer HeldBack(Answer answer) {
  answer.heldBack = true;
  return answer;
}

inline Answer Ok(const std::string& body) {
  return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body};
}
// A page no browser keeps: each visit, the history's and a reload's too, asks the server.
inline Answer NotStored(const std::string& body) {
  return {"HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
}
inline Answer Status(int status, const std::string& extraHeader = {}) {
  return {"HTTP/1.1 " + std::to_string(status) + " X\r\n" + extraHeader +
          "Content-Length: 9\r\nConnection: close\r\n\r\nnot found"};
}

// Serves fixed answers by path on 127.0.0.1, one thread per connection, until destroyed.
class LocalServer {
 public:
  explicit LocalServer(std::map<std::string, Answer> answers = {}) : answers_(std::move(answers)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~LocalServer() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) t.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Adds or replaces the answer for a path.
  void Set(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (answer.heldBack) released_ = false;
    answers_[path] = std::move(answer);
  }
  int Requests() const { return requests_; }
  // How many requests are held back unanswered just now.
  int Held() const { return held_; }
  // Answers every request held back; later ones are answered at once until a held-back answer is
  // set again.
  void Release() { released_ = true; }
  // The paths asked for, in the order the requests came.
  std::vector<std::string> Paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

 private:
  void Accept() {
    while (!stop_) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      connections_.emplace_back([this, client] { Serve(client); });
    }
  }
  void Serve(int client) {
    std::string request;
    char chunk[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = read(client, chunk, sizeof chunk);
      if (n <= 0) break;
      request.append(chunk, static_cast<size_t>(n));
    }
    ++requests_;
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Answer answer = Status(404);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.push_back(path);
      auto found = answers_.find(path);
      if (found != answers_.end()) answer = found->second;
    }
    if (answer.heldBack && !HoldBack(client)) {
      close(client);
      return;
    }
    (void)!write(client, answer.bytes.data(), answer.bytes.size());
    if (answer.hold) {
      // Until the client gives up (or five seconds).
      pollfd p{client, POLLIN, 0};
      poll(&p, 1, 5000);
    }
    close(client);
  }

  // Waits until the test lets the request go (true) or the client goes or the server stops.
  bool HoldBack(int client) {
    ++held_;
    bool answer = false;
    while (!stop_) {
      if (released_) {
        answer = true;
        break;
      }
      pollfd p{client, POLLRDHUP, 0};
      if (poll(&p, 1, 50) > 0) break;
    }
    --held_;
    return answer;
  }

  std::map<std::string, Answer> answers_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> held_{0};
  std::atomic<bool> released_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

}  // namespace tamsel::testing
