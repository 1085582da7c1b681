#pragma once
// Monkey: a seeded stream of random input over the whole game, in-process on the headless runner.
//
//     tools::MonkeyOptions o;                // seed 1, 10000 events, frame 320 x 480
//     tools::Monkey monkey(o);
//     const bool clean = monkey.run();       // false: it stopped on a fault (monkey.failure() says which)
//
// Events: taps and drags on what the running scene shows (navigation pictures favoured), taps anywhere,
// flings, long presses, two-finger gestures, the back key, background and foreground (now and then with a
// finger still down), surface losses and waits. Every touch goes through the runner's finger path, as a real
// one does. Now and then the monkey jumps to the scene it has visited least, built by that scene's own
// factory, so that scenes behind long play (the studio) are exercised too.
//
// It stops on an error-level log line, a frame that no longer draws (a single colour, checked every
// drawCheckEvery events and after every surface loss) and an event that takes longer than a minute; a crash
// or sanitizer report stops the process. In every case it prints the seed and the last events as a script
// that `fezzy-monkey --replay FILE` runs again (the runner's script language plus "scene NAME" for a jump).

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/Runner.h"

namespace tools {

struct MonkeyOptions {
    uint32_t seed = 1;
    long long events = 10000;
    int frameWidth = 320, frameHeight = 480;  // pixels; small keeps the software renderer quick
    std::string assetDir;                     // empty: the build's pack
    std::string dataDir;                      // empty: a fresh folder under the system's temporary folder
    int drawCheckEvery = 250;                 // events; 0: only after surface losses
    long long sampleEvery = 0;                // events between memory samples on standard output; 0: none
    size_t keptEvents = 60;                   // events in the replay script of a failure; 0: all
    std::string failureScript;                // where the replay script of a failure also goes (may be empty)
    double jumpChance = 0.002;                // chance an event is a jump to the least visited scene
    bool gl = true;                           // false: no GL surface (faster; no draw checks)
};

// One memory sample of a long run.
struct MonkeySample {
    long long event = 0;
    long rssKb = 0;          // resident set of the process
    size_t liveObjects = 0;  // engine objects alive (stage::Ref)
    size_t treeNodes = 0;    // nodes in the running scene's tree
    size_t textures = 0;     // textures in the cache
    std::string scene;
};

class Monkey {
  public:
    explicit Monkey(MonkeyOptions options);
    ~Monkey();

    // Starts the game and sends the events; true when all ran without a fault.
    bool run();
    // Starts the game and runs a replay script (see above); true when it ran without a fault.
    bool replay(const std::string& script);

    const std::string& failure() const { return failure_; }
    long long eventsDone() const { return eventsDone_; }
    const std::map<std::string, long long>& visits() const { return visits_; }  // scene entries by class
    const std::vector<MonkeySample>& samples() const { return samples_; }
    // "seed 7, 10000 events: MainView 12, SelectView 9, ..." for the closing line.
    std::string summary() const;
    // The last events as a replay script, with the seed and the fault as comments.
    std::string failureScript() const;

    // Every scene the monkey knows how to reach, by class name.
    static std::vector<std::string> sceneNames();

  private:
    bool start();
    void event();  // one random event
    bool check();  // false (failure_ set) on a fault
    bool frameDraws(std::string& why);
    void noteScene();
    MonkeySample sample();
    void jumpTo(const std::string& scene);

    // Steps that also write their script line.
    void frames(long long n);
    void touch(int phase, double x, double y, int id);  // design units; phase: 0 down, 1 move, 2 up
    void line(const std::string& text);

    // Random draws of the event stream.
    double uniform(double lo, double hi);
    int below(int n);
    bool chance(double p);
    bool pickTarget(double& x, double& y);  // the centre of a random picture on screen, in design units

    MonkeyOptions options_;
    std::unique_ptr<hosts::Runner> runner_;
    uint64_t rng_;
    struct Event {
        std::string scene;               // where it started
        std::vector<std::string> lines;  // its script lines
    };
    std::deque<Event> recent_;
    std::map<std::string, long long> visits_, jumps_;
    std::vector<MonkeySample> samples_;
    std::string scene_;
    std::string failure_;
    long long eventsDone_ = 0;
    uint64_t logMark_ = 0;
    bool pendingDrawCheck_ = false;
    bool tempData_ = false;
};

}  // namespace tools
