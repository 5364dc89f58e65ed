/*
 * Passes a quit request to the engine's application service, through an operation registered as
 * "leave".
 */
#include "frontend/LeaveApp.h"

#include "platform/AppServices.h"
#include "platform/Engine.h"

namespace hop {

void LeaveApp::leave() { engine().app().quit(); }

void LeaveApp::describe(Describe<LeaveApp>& d) {
    d.name("LeaveApp").summary("Quits the application").operation("leave", &LeaveApp::leave);
}

}  // namespace hop
