/*
 * Runs test scripts for the page in slices, since HTTP replies arrive only when control goes back
 * to the browser. startTestHook() makes the Runner; fezzy_test_run() parses a script and resume()
 * executes it. The result is 0 when done, 1 when the page must call again with a null script, and
 * -1 on failure, with the text in fezzy_test_error(). A static TestHook keeps the position between
 * calls.
 */
#include "hosts/web/WebTestHook.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <vector>

#include "hosts/headless/Runner.h"
#include "hosts/headless/ScriptParser.h"
#include "stage/base/Log.h"
#include "stage/net/HttpClient.h"

namespace hosts {

namespace {

struct TestHook {
    std::unique_ptr<Runner> runner;
    std::vector<Command> commands;
    size_t next = 0;
    double httpDeadline = 0;  // ms (emscripten_get_now) while a wait-http is under way, else 0
    std::string error;
};

TestHook& hook() {
    static TestHook h;
    return h;
}

// Runs commands from `next` on; 1 when a wait-http has to let the browser deliver first.
int resume() {
    TestHook& T = hook();
    while (T.next < T.commands.size()) {
        const Command& c = T.commands[T.next];
        if (c.kind == CommandKind::WaitHttp) {
            stage::HttpClient* http = stage::HttpClient::getInstance();
            const double now = emscripten_get_now();
            // Set on the first pass only: a 2 second wait begun at 5000 ms ends at 7000, however
            // often the page calls in between.
            if (T.httpDeadline == 0) T.httpDeadline = now + c.numbers.at(0) * 1000.0;
            http->deliverFinished();
            // next is not advanced, so the following call takes up this same wait. A wait that
            // times out is only logged, and the script goes on.
            if (http->pendingCount() > 0 && now < T.httpDeadline) return 1;
            if (http->pendingCount() > 0)
                stage::logWarning("RUNNER: %zu HTTP requests still pending after %.1f s",
                                  http->pendingCount(), c.numbers.at(0));
            T.httpDeadline = 0;
            ++T.next;
            continue;
        }
        if (!T.runner->execute(c)) {
            T.error = T.runner->error();
            // With the list empty the script no longer counts as running, so a new one is
            // accepted.
            T.commands.clear();
            return -1;
        }
        ++T.next;
    }
    T.commands.clear();
    return 0;
}

}  // namespace

bool startTestHook(const stage::Settings& settings) {
    TestHook& T = hook();
    RunnerOptions options;
    options.settings = settings;
    options.outputDir = "/out";
    T.runner = std::make_unique<Runner>(options);
    if (!T.runner->start()) {
        T.error = T.runner->error();
        stage::logError("WEB: the test hook could not start: %s", T.error.c_str());
        return false;
    }
    stage::logInfo("WEB: test hook ready");
    return true;
}

}  // namespace hosts

extern "C" {

EMSCRIPTEN_KEEPALIVE int fezzy_test_run(const char* script) {
    hosts::TestHook& T = hosts::hook();
    if (!T.runner || !T.runner->isStarted()) {
        T.error = "RUNNER: not started";
        return -1;
    }
    if (script) {
        // A new script is refused while commands remain; a null one skips this block and continues
        // them.
        if (T.next < T.commands.size()) {
            T.error = "RUNNER: a script is still running";
            return -1;
        }
        T.commands.clear();
        T.next = 0;
        T.httpDeadline = 0;
        T.error.clear();
        hosts::ParseError bad;
        if (!hosts::parseScript(script, T.commands, bad)) {
            T.error = bad.message;
            // Drops commands parsed before the error, so a later null call cannot run half a
            // script.
            T.commands.clear();
            return -1;
        }
    }
    return hosts::resume();
}

EMSCRIPTEN_KEEPALIVE const char* fezzy_test_error() {
    // Points into the hook's own string, so it holds only until the error text next changes.
    return hosts::hook().error.c_str();
}

}  // extern "C"
