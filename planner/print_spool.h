// The planner's printer: a print spool command (lpr unless another is given) fed through a
// pipe, a regular file the printer's lines are appended to or a named pipe another program
// reads them from, or a record kept in memory. Each pass that prints is one job.
#pragma once

#include <string>
#include <string_view>

namespace planner {

struct PrinterSpool {
    // A command split on blanks and started without a shell; when its first word holds a "/"
    // and names no executable file, the whole text is a file instead.
    std::string destination = "lpr";
    bool in_memory = false; // keep the printer's text in `printed`
    // How long a spool command may take to take the text and to end its job before the printer
    // counts as not answering.
    int answer_timeout_ms = 30000;
    std::string printed;
    int column = 1;
    int jobs_started = 0;
    bool job_open = false;
    int fd = -1;
    int child_pid = -1;
};

// Code page 437 text, "\n" for a line end (CR LF on paper); starts the job when none is open.
// "Device Timeout" when the spool cannot be started or opened (a file that is neither a
// regular file nor a named pipe, a pipe nobody opens for reading in the answer time) or does
// not take the text in time, "Device Fault" when writing fails.
void printer_write(PrinterSpool& printer, std::string_view text);

// Ends the open job, if any: "Device Fault" when the spool command failed, "Device Timeout"
// when it did not end in time.
void end_print_job(PrinterSpool& printer);

// Ends the open job after a failure, without asking how it went.
void abandon_print_job(PrinterSpool& printer);

} // namespace planner
