#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for the HTTP client's tests. Every connection
// gets one answer and is closed. Routes:
//   /ok             200 with kOkBody (binary: it holds a NUL and a 0xff byte)
//   /missing        404 with "not here"
//   /gate           200 "opened" once release() has been called (a slow service the test controls)
//   /stall          never answers until release() (the client's timeout ends it)
//   /big            200 with a Content-Length of 2 MiB, then the bytes
//   /big-unsized    200 without a Content-Length: 2 MiB, then the connection closes
//   /redirect/N     302 to /redirect/N-1; /redirect/0 answers 200 "arrived"
//   /to-file        302 to file:///etc/passwd
//   /slow-drip      200, one byte every 200 ms for 10 s

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/LoopbackHttpServer.h"

namespace fezzytest {

constexpr char kOkBodyBytes[] = "{\"game\":\"Sky Blocks\",\"pkg\":\"skyblocks\"}\0\xff";
inline const std::string kOkBody(kOkBodyBytes, sizeof kOkBodyBytes - 1);
constexpr size_t kBigBody = 2 << 20;

class TestHttpServer : public LoopbackHttpServer {
  public:
    TestHttpServer() { start(); }
    ~TestHttpServer() override { stop(); }

  private:
    void handle(int fd, const std::string& path) override {
        if (path == "/ok") {
            answer(fd, "200 OK", kOkBody);
        } else if (path == "/missing") {
            answer(fd, "404 Not Found", "not here");
        } else if (path == "/gate") {
            if (waitForRelease(std::chrono::seconds(20))) answer(fd, "200 OK", "opened");
        } else if (path == "/stall") {
            waitForRelease(std::chrono::seconds(20));
        } else if (path == "/big") {
            answer(fd, "200 OK", std::string(kBigBody, 'x'));
        } else if (path == "/big-unsized") {
            sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(kBigBody, 'x'));
        } else if (path.rfind("/redirect/", 0) == 0) {
            const int n = std::stoi(path.substr(10));
            if (n == 0)
                answer(fd, "200 OK", "arrived");
            else
                answer(fd, "302 Found", "", "Location: /redirect/" + std::to_string(n - 1) + "\r\n");
        } else if (path == "/to-file") {
            answer(fd, "302 Found", "", "Location: file:///etc/passwd\r\n");
        } else if (path == "/slow-drip") {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 50 && !stopping(); ++i) {
                sendAll(fd, "x");
                if (waitForRelease(std::chrono::seconds(0))) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        } else {
            answer(fd, "404 Not Found", "no route");
        }
    }
};

}  // namespace fezzytest
