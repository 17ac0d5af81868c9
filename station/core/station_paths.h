// The station's fixed directory layout on drive C:.
#pragma once

#include <string>
#include <string_view>

namespace station {

inline constexpr std::string_view station_dir = "c:\\noctilv8\\";
inline constexpr std::string_view dat_dir = "c:\\noctilv8\\datas\\dat\\";
inline constexpr std::string_view sta_dir = "c:\\noctilv8\\datas\\sta\\";
inline constexpr std::string_view rmob_dir = "c:\\noctilv8\\datas\\rmob\\";
inline constexpr std::string_view raw_dir = "c:\\noctilv8\\datas\\raw\\";
inline constexpr std::string_view ndx_dir = "c:\\noctilv8\\datas\\ndx\\";

inline std::string dos_file(std::string_view dir, std::string_view name) {
    return std::string(dir) + std::string(name);
}

} // namespace station
