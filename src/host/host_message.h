// What the host has to tell the user while the program runs: the reason a device refused.
#pragma once

#include <string>

// Says `message` on standard error, as "kvor: MESSAGE", and keeps it for the window, which
// shows it in its title until the program reads its next key: a user started from the
// desktop menu sees no standard error.
void SayToUser(const std::string& message);

// The last message said and not yet answered with a key; "" while there is none.
const std::string& HostMessage();
// The user has answered with a key (or a machine starts): the message is gone.
void ClearHostMessage();
