// The browser program's own resources: its icon and title, and the start-up texts. The tree pane
// brings its own (browser/TreePane), and so do the page commands' tool bar (browser/PageCommands).
#include "browser/Tamsel/BrowserIds.h"
#include "browser/TreePane/BrowserIcons.h"
#include "platform/ui/resources.h"

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.Icon(IDR_MAINFRAME, ImageSource::FromXpm(browsericons::kProgramIcon));
  r.String(IDR_MAINFRAME, "Tamsel Category Browser");
  r.String(IDS_STARTUP_FAILURE,
           "<p><b>There was a failure</b> in trying to contact the Glimmet database manager, "
           "the<i> Curator</i>.&nbsp; Nothing can be done without a proper connection to the "
           "database and this application will close once you've dismissed this message.</p>"
           "<p>The problem is most likely due to an incomplete or improper installation of the "
           "application.&nbsp; You should run the setup tool again.&nbsp; This will ensure that "
           "all pieces of the software are properly installed.</p><p>RUNNING THE SETUP PROGRAM "
           "WILL NOT HARM ANY EXISTING DATA YOU MAY HAVE CREATED</p>");
  r.String(IDS_MAKER_SITE, kMakerSite);
});

bool BrowserResourcesLinked() { return true; }
