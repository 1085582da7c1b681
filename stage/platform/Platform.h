#pragma once
// The platform bridge: the few calls the game makes out to the system around it.
//
//   openURL            the application's open-URL operation (store links, and the advertising request string)
//   callStaticMethod   a static method of the platform-side activity class, by JNI class, name and signature
//   getWritablePath    the application's writable directory, created on demand
//   isFileReadable     whether a file can be opened for reading
//   shareImage         a picture the game saved (a PNG in the writable directory) handed out of the game:
//                      desktop copies it into the pictures folder, the browser downloads it, a phone's
//                      activity shares it
//
// Every call is recorded (for state dumps and tests) before the variant acts on it. The shared policy lives
// here: only http, https and market: links are passed on to the variant; anything else is logged and refused;
// the advertising request string (a setting) is recognised as the activity would recognise it and handed to
// handleAdRequest(), which on desktop and headless only records and logs it: a children's game never opens a
// browser by itself. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace stage {

class Platform {
  public:
    enum class UrlOutcome {
        Opened,       // passed on to the system's opener
        Advertising,  // recognised as the advertising request
        Refused,      // malformed, or a scheme other than http, https and market
        Failed,       // allowed, but the opener could not be started
    };
    struct UrlRecord {
        std::string url;
        UrlOutcome outcome;
    };
    struct StaticCall {
        std::string className;  // JNI form, "com/drevmark/vorplent/Vorplent"
        std::string method;
        std::string signature;  // JNI form, "()Lcom/drevmark/vorplent/Vorplent;"
    };

    // The process-wide bridge; a RecordingPlatform until a host installs its own. Owned by this class.
    static Platform& instance();
    static void setInstance(std::unique_ptr<Platform> platform);

    virtual ~Platform();
    virtual const char* name() const = 0;  // "desktop", "recording", ...

    // Asks the platform to open `url`; true when it was opened or recognised as the advertising request.
    bool openURL(const std::string& url);
    // Calls a static method of the activity class; true when the method was found and called.
    bool callStaticMethod(const std::string& className, const std::string& method,
                          const std::string& signature);

    // Hands the PNG at `path` (a full path, normally in the writable directory) to the system for the family
    // to keep; true when it was handed over. The game asks for it only past the grown-up gate.
    bool shareImage(const std::string& path);

    // The writable directory with a trailing '/', created when first asked for (FileUtils keeps it).
    std::string getWritablePath();
    void setWritablePath(const std::string& directory);  // for the whole process
    // Whether `path` can be opened for reading right now.
    bool isFileReadable(const std::string& path) const;

    // The advertising request string (the ad_request setting) that openURL recognises.
    void setAdRequest(const std::string& request);
    const std::string& adRequest() const { return adRequest_; }

    // What the game asked for, in order.
    const std::vector<UrlRecord>& urlRecords() const { return urls_; }
    std::vector<std::string> openedUrls() const;  // every URL handed to openURL, whatever its outcome
    const std::vector<StaticCall>& staticCalls() const { return calls_; }
    const std::vector<std::string>& sharedImages() const {
        return shared_;
    }  // every path handed to shareImage
    void clearRecords();

    // Why a URL is refused ("" when it may be opened): http, https and market only, no spaces or control
    // bytes.
    static std::string checkOpenableUrl(const std::string& url);
    static const char* outcomeName(UrlOutcome outcome);  // "opened", "advertising", "refused", "failed"

  protected:
    Platform();
    // Opens a URL that passed the policy; false when the opener could not be started.
    virtual bool launchURL(const std::string& url) = 0;
    // The advertising request; desktop and headless log it and open nothing.
    virtual void handleAdRequest(const std::string& request);
    // The variant's static call; desktop and headless have no activity and return false.
    virtual bool invokeStaticMethod(const StaticCall& call);
    // The variant's hand-over of a picture file; the base only logs that there is nowhere to put it.
    virtual bool deliverImage(const std::string& path);

  private:
    std::string adRequest_;
    std::vector<UrlRecord> urls_;
    std::vector<StaticCall> calls_;
    std::vector<std::string> shared_;
};

}  // namespace stage
