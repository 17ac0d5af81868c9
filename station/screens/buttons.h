// The title-bar buttons, the COM port buttons and the triangle step buttons.
#pragma once

#include "station/core/station_state.h"
#include "station/screens/screen_services.h"

namespace station {

void create_button_images(StationState& st);

enum class StartStop { idle, running, stopped };

void draw_quit_button(StationState& st, bool pressed);
void draw_start_stop(StationState& st, StartStop state);
void draw_com_button(StationState& st, bool pressed);
void draw_reset_button(StationState& st, bool pressed);
void draw_reset_button_after_reset(StationState& st);
void draw_help_button(StationState& st, bool pressed);
// port 1 to 4
void draw_com_port_button(StationState& st, int port, bool pressed);

inline constexpr HitBox quit_box{175, 20, 216, 40};
inline constexpr HitBox start_box{255, 20, 297, 40};
inline constexpr HitBox stop_box{335, 20, 377, 40};
inline constexpr HitBox com_box{415, 20, 457, 40};
inline constexpr HitBox reset_box{495, 20, 536, 40};
inline constexpr HitBox help_box{570, 20, 592, 40};
inline constexpr HitBox com_port_boxes[4] = {
    {230, 250, 270, 270}, {280, 250, 320, 270}, {330, 250, 370, 270}, {380, 250, 420, 270}};
inline constexpr HitBox high_up_box{375, 120, 393, 138};
inline constexpr HitBox high_down_box{375, 221, 393, 237};
inline constexpr HitBox low_up_box{450, 121, 468, 137};
inline constexpr HitBox low_down_box{451, 221, 468, 237};
inline constexpr HitBox delay_up_box{540, 120, 558, 138};
inline constexpr HitBox delay_down_box{540, 138, 558, 153};
inline constexpr HitBox csa_box{492, 201, 501, 211};
inline constexpr HitBox raw_box{490, 230, 501, 240};

} // namespace station
