// The font the specimen sheet writes its labels in, drawn by the plug-in like the font it
// shows. Its files are built into the command and written to a temporary folder for the
// plug-in to load, since the plug-in reads fonts only from files.
#pragma once

#include <string>

class LabelFont {
  public:
    // Writes the files into a new temporary folder. Throws ToolError when it cannot.
    LabelFont();
    ~LabelFont();  // removes the folder
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    // The descriptor's absolute path: the plug-in finds the page beside it.
    const std::string& descriptorPath() const { return descriptorPath_; }

  private:
    std::string folder_;
    std::string descriptorPath_;
};

// The text with every character the label font lacks (all but printable ASCII) shown as '?':
// one for each code point of valid UTF-8, else one for each byte outside ASCII.
std::string LabelText(const std::string& text);
