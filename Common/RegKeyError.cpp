/*
 * Turns a failed registry operation into an exception whose message is complete when it is thrown.
 * Both constructors keep the action, code and kind of code, look up the error text with ErrorText
 * and put the sentence together with Format. The kind of code matters throughout: the same number
 * reads differently as a system code and as an internal one. ReportError later shows the stored
 * message without working anything out again.
 */
#include "Common/RegKeyError.h"

#include <cstdio>

#include "platform/base/messagebox.h"
#include "platform/base/syserror.h"

namespace {

// The registry's own texts, as the system first gave them.
struct RegistryText {
  DWORD code;
  const char* text;
};
// Searched before the system is asked, so these codes read the same whatever FormatSystemMessage
// would give. The line breaks inside the texts go into the message as they are.
constexpr RegistryText kRegistryTexts[] = {
    {1009, "The configuration registry database is corrupt"},
    {1010, "The configuration registry key is invalid."},
    {1011, "The configuration registry key could not be opened."},
    {1012, "The configuration registry key could not be read."},
    {1013, "The configuration registry key could not be written."},
    {1014,
     "One of the files in the Registry database had to be recovered\nby use of a log or alternate "
     "copy.  The recovery was successful."},
    {1015, "The Registry is corrupt"},
    {1016,
     "An I/O operation initiated by the Registry failed unrecoverably.\nThe Registry could not "
     "read in, or write out, or flush, one of the files\nthat contain the system's image of the "
     "Registry."},
    {1017,
     "The system has attempted to load or restore a file into the Registry,\nbut the specified "
     "file is not in a Registry file format."},
    {1018, "Illegal operation attempted on a Registry key\nwhich has been marked for deletion."},
    {1019, "System could not allocate the required space in a Registry log."},
    {1020, "Cannot create a symbolic link in a Registry key that already\nhas subkeys or values."},
    {1021, "Cannot create a stable subkey under a volatile parent key."},
};

// Measures with a first snprintf, then writes into a string of that size. A null file selects the
// two-argument call, so the format must match: two %s without a site, or %s, %s, %s and %ld with
// one.
std::string Format(const char* format, const std::string& action, const std::string& text,
                   const char* file, long line) {
  int n = file ? std::snprintf(nullptr, 0, format, action.c_str(), text.c_str(), file, line)
               : std::snprintf(nullptr, 0, format, action.c_str(), text.c_str());
  // A negative result from snprintf, an encoding error, becomes size 0 and not a huge length.
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The size passed is one more than the string's, because snprintf also writes a terminator; it
  // lands on the string's own.
  if (file)
    std::snprintf(out.data(), out.size() + 1, format, action.c_str(), text.c_str(), file, line);
  else
    std::snprintf(out.data(), out.size() + 1, format, action.c_str(), text.c_str());
  return out;
}

}  // namespace

// Code 0 depends on systemCode: internal, it is "Failed to close key"; as a system code it gives
// an empty text, so the message then reads error="".
std::string RegKeyError::ErrorText(DWORD code, BOOL systemCode) {
  if (!systemCode)
    return code == 0 ? "Failed to close key" : "Unknown registry error internal to Tovey";
  if (code == 0) return "";
  for (const RegistryText& t : kRegistryTexts)
    if (t.code == code) return t.text;
  return FormatSystemMessage(code);
}

RegKeyError::RegKeyError(std::string action, DWORD code, BOOL systemCode, const char* file,
                         long line)
    : action_(std::move(action)), code_(code), systemCode_(systemCode) {
  // Reads action_, since the parameter has been moved from by now. A null file is passed as ""
  // because Format takes null to mean no site, which would leave this format's last two
  // placeholders without arguments.
  SetMessage(Format("Accessing the registry failed while %s (error=\"%s\", at \"%s\":%ld)", action_,
                    ErrorText(code, systemCode), file ? file : "", line));
}

RegKeyError::RegKeyError(std::string action, DWORD code, BOOL systemCode)
    : action_(std::move(action)), code_(code), systemCode_(systemCode) {
  SetMessage(Format("Accessing the registry failed while %s (error=\"%s\")", action_,
                    ErrorText(code, systemCode), nullptr, 0));
}

int RegKeyError::ReportError(UINT type, UINT) const {
  return MessageBox(nullptr, Message().c_str(), nullptr, type);
}
