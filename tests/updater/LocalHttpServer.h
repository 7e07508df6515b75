// A small HTTP server of the tests on 127.0.0.1: each path answers with a status, a
// body, a redirect or a body cut short; every request is recorded. One connection at a
// time, closed after each answer.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Serves on its own thread from construction until Stop, which the destructor calls.
class TLocalHttpServer {
 public:
  // The defaults answer 404 with an empty body.
  struct TAnswer {
    TAnswer(int AStatus = 404, std::string ABody = "", std::string ALocation = "",
            size_t ASendOnly = std::string::npos)
        : Status(AStatus), Body(std::move(ABody)), Location(std::move(ALocation)), SendOnly(ASendOnly) {}
    int Status;
    std::string Body;
    std::string Location;  // for a redirect
    size_t SendOnly;       // bytes of the body sent; the length announced is the whole body's
  };

  // Port 0 lets the system choose a free loopback port, which getsockname then reads back into
  // FPort. The serving thread starts last, once the listener and port are ready.
  TLocalHttpServer() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    FListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(FListener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(FListener, 8);
    int len = sizeof a;
    getsockname(FListener, reinterpret_cast<sockaddr*>(&a), &len);
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TLocalHttpServer() { Stop(); }

  // Closes the port: later requests find nobody.
  void Stop() {
    if (FListener != INVALID_SOCKET) {
      closesocket(FListener);
      FListener = INVALID_SOCKET;
    }
    if (FThread.joinable()) FThread.join();
  }

  // The map is guarded by the mutex because Serve reads it on its own thread; a later Set for the
  // same path replaces the answer.
  void Set(const std::string& Path, TAnswer Answer) {
    std::lock_guard<std::mutex> lock(FMutex);
    FAnswers[Path] = std::move(Answer);
  }
  // Recorded paths keep their leading '/'. Base() + "a.zip" therefore requests "/a.zip", which is
  // the key Set needs.
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/"; }
  // Returns a copy taken under the lock.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
  }

 private:
  void Serve() {
    for (;;) {
      SOCKET c = accept(FListener, nullptr, nullptr);
      if (c == INVALID_SOCKET) return;
      // A 5-second receive limit, so a client that never finishes its headers cannot hold the
      // single connection for ever.
      DWORD ms = 5000;
      setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
      std::string request;
      char buf[1024];
      // Reads only up to the blank line after the headers, capped at 16384 bytes; any request body
      // is ignored.
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        int n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, n);
      }
      // The path lies between the first two spaces: "GET /a.zip HTTP/1.1" gives "/a.zip". A
      // request line without two spaces gives "".
      size_t sp = request.find(' '), sp2 = request.find(' ', sp + 1);
      std::string path = sp == std::string::npos || sp2 == std::string::npos ? "" : request.substr(sp + 1, sp2 - sp - 1);
      // Paths with no answer set get 404 "not here", and they are still recorded.
      TAnswer answer{404, "not here"};
      {
        std::lock_guard<std::mutex> lock(FMutex);
        FRequests.push_back(path);
        auto it = FAnswers.find(path);
        if (it != FAnswers.end()) answer = it->second;
      }
      // Content-Length always gives the whole body, even when SendOnly cuts it short.
      std::string head = "HTTP/1.1 " + std::to_string(answer.Status) + " X\r\nContent-Length: " +
                         std::to_string(answer.Body.size()) + "\r\nContent-Type: application/octet-stream\r\n" +
                         (answer.Location.empty() ? "" : "Location: " + answer.Location + "\r\n") +
                         "Connection: close\r\n\r\n";
      // With SendOnly 10 and a 100-byte body, 10 bytes are sent while 100 are announced; the
      // default npos sends all of it.
      std::string out = head + answer.Body.substr(0, answer.SendOnly);
      // send may write less than asked, so the loop goes on from at, at most 64 KiB per call.
      for (size_t at = 0; at < out.size();) {
        int n = send(c, out.data() + at, int(std::min<size_t>(out.size() - at, 65536)), 0);
        if (n <= 0) break;
        at += size_t(n);
      }
      shutdown(c, SD_BOTH);
      closesocket(c);
    }
  }

  SOCKET FListener = INVALID_SOCKET;
  int FPort = 0;
  std::thread FThread;
  std::mutex FMutex;
  std::map<std::string, TAnswer> FAnswers;
  std::vector<std::string> FRequests;
};
