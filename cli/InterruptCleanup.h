#pragma once
// kernmark-cli's answer to SIGINT, SIGTERM and SIGHUP while it writes an
// output beside a table: the output's staging folder and temporary files
// go first, then the program ends as the signal would have ended it, so
// that a shell sees 130, 143 or 129 and a script's loop stops. A signal the
// program was started with ignored (nohup, a background job) stays ignored.

#include <string>

#include "conversion/UnfinishedFiles.h"

namespace kernmark {

class InterruptCleanup final : public UnfinishedFiles {
public:
    // Installs the handler. One object, living until the program ends.
    InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

    int Remember(const std::string& path, int folder) override;
    void Forget(int ticket) override;
};

}  // namespace kernmark
