// The test handler of the scheme "tamtest": what it serves, and the counts the tests read through
// its exported ReadTestProtocolCounts.
//
// The URL's host picks the behaviour (the query may add "ms=N", "n=N", "cmd=..."):
//   sync       the page is made inside Start
//   nested     like sync, then Start runs the thread's loop for a while (as a dialog would)
//   worker     a worker thread makes the page after ms and switches back; it holds the object
//   faithful   like worker, but the worker holds only the sink and reads the object when it wakes
//   size       a synchronous page of n bytes
//   select     a page that selects its paragraph when it has loaded
//   launch     a page that follows its link to the command URL tamtest://sync?cmd=activate
//   dialogs    a page that shows an alert, a prompt and a confirm and puts the answers in its title
//   popup      a page whose script opens a link in a new window and a command URL in another;
//              the link fills the page, for a click
//   links      a page whose only link, over the whole page, leads to "to=..." (the command URL
//              tamtest://sync/?cmd=activate without it); no script
//   keys       a page that adds each key pressed to its title
//   edit       two paragraphs to select and edit
//   red        a page all red
//   spin       a page whose script never ends once it has loaded
//   picture    a page showing red.png and styled by look.css of the file: folder in "folder="
//   fail       Start fails with E_FAIL
//   refuse     Start succeeds, then the handler reports INET_E_DOWNLOAD_FAILURE
//   hang       Start succeeds and nothing ever follows
//   overread   Read claims more bytes than the buffer holds
// Any page of a URL whose query names a command counts in `commands`.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"

inline constexpr CLSID CLSID_TestProtocol = MakeGuid("{5D0C7A1E-3B9F-4E62-8A41-7C2E9B0D6F13}");
inline constexpr const char* kTestScheme = "tamtest";

struct TestProtocolCounts {
  LONG alive;  // protocol objects not yet destroyed
  LONG starts;
  LONG continues;
  LONG terminates;
  LONG aborts;
  LONG commands;  // pages served for URLs with cmd=... or an intro-help key
  LONG workersRunning;
  LONG lateSwitchRefused;  // switches the sink answered with a failure
};

// The exported ReadTestProtocolCounts.
using ReadTestProtocolCountsFn = void (*)(TestProtocolCounts* counts);
