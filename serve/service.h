// magicitems serve: the rolls of the batch commands over HTTP, for chat bots, virtual
// tabletop macros and stream overlays on the game master's machine.
#pragma once

// `arguments[0]` is "serve"; the options follow. Runs until SIGTERM or Ctrl-C, finishing
// the requests in flight, and returns the exit status. `forgetTableLocations` is the
// platform's own: where each table was found is forgotten now and then, so that a table
// put into an earlier folder of the search is read from then on.
int RunService(int count, char** arguments, void (*forgetTableLocations)());
