/*
 * Shows the observer form with the pointer hidden while it is drawn, and writes the profile only
 * if the form ended by saving.
 */
#include "station/run/first_use.h"

#include "station/records/observer_profile.h"
#include "station/screens/observer_form.h"
#include "station/screens/screen_services.h"

namespace station {

void run_observer_form(StationState& st) {
    ObserverForm form;
    hide_pointer(st);
    open_observer_form(st, form);
    show_pointer(st);
    run_form_until_saved(st, form);
    if (form.step == FormStep::saved) {
        write_observer_profile(st);
    }
}

} // namespace station
