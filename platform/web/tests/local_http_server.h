// A web server on the loopback interface for tests: answers every GET with the reply its path is
// mapped to (a page, or a redirect), on the test's own thread. Stops with the object.
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <string>

namespace tamsel::testing {

// Listens on a loopback port the system picks and sends back replies that Page and Redirect have
// built in advance as complete HTTP/1.0 responses. Answer runs from Qt signals on the thread that
// made the object, so that thread must run its event loop for a request to be served. Replies are
// looked up by the exact request target, query included, and a path with no reply gets a 404.
class LocalHttpServer {
 public:
  LocalHttpServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket] { Answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  bool Listening() const { return server_.isListening(); }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
  }
  void Page(const std::string& path, const std::string& html) {
    replies_[path] = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                     std::to_string(html.size()) + "\r\n\r\n" + html;
  }
  void Redirect(const std::string& path, const std::string& to) {
    replies_[path] = "HTTP/1.0 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
  }

 private:
  void Answer(QTcpSocket* socket) {
    request_ += socket->readAll().toStdString();
    // A request may arrive in pieces; nothing is answered until the blank line that ends its
    // header is in.
    if (request_.find("\r\n\r\n") == std::string::npos) return;
    size_t start = request_.find(' ') + 1;
    // For "GET /a?b=1 HTTP/1.1" start is 4 and the next space is at 10, so the path is the 6
    // characters "/a?b=1".
    std::string path = request_.substr(start, request_.find(' ', start) - start);
    request_.clear();
    auto it = replies_.find(path);
    std::string reply =
        it != replies_.end() ? it->second : "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    socket->write(reply.data(), static_cast<qint64>(reply.size()));
    // Closes only after the written reply has gone out; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  std::map<std::string, std::string> replies_;
  std::string request_;
};

}  // namespace tamsel::testing
