#include "installer/drive_map.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace installer {

host::DriveMap drives_from_environment() {
    host::DriveMap drives;
    const char* drive_c = std::getenv("NOCTILV8_DRIVE_C");
    const char* home = std::getenv("HOME");
    if (drive_c != nullptr && *drive_c != '\0') {
        drives.drive_c = drive_c;
    } else if (home != nullptr && *home != '\0') {
        drives.drive_c = home;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr) {
        drives.drive_c = user->pw_dir;
    } else {
        drives.drive_c = "/";
    }
    return drives;
}

} // namespace installer
