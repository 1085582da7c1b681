#pragma once
// ZavString: a text held by a reference-counted object (picture names in frame lists, labels).

#include <string>

#include "stage/base/Log.h"
#include "stage/base/Ref.h"

class ZavString : public stage::Ref {
  public:
    // A new autoreleased string of the printf-formatted text.
    static ZavString* stringWithFormat(const char* format, ...) STAGE_PRINTF(1, 2);
    // A new string holding a copy of text; NOT autoreleased: the caller owns its one reference.
    static ZavString* string(const char* text);

    const char* fetchstring() const { return text_.c_str(); }  // valid until the next applystring
    const std::string& text() const { return text_; }
    void applystring(const char* text) { text_ = text ? text : ""; }

  protected:
    ZavString() = default;

  private:
    std::string text_;
};
