#pragma once
// SIGINT and SIGTERM during a write that a helper process (the office) carries out: the command
// ends at once with exit status 2 and says so on stderr, leaving the target as it was; the
// office's guardian then ends the office and sweeps up after it. While the target is being
// replaced, the signal waits for the replacement to finish, so the file is never half new.
namespace logicwiz::write {

class Interruption {
public:
    Interruption();  // catches SIGINT and SIGTERM
    ~Interruption(); // gives them back their earlier handling
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // While one lives, a signal is held back; it ends the command when the replacement is done.
    class Replacing {
    public:
        Replacing();
        ~Replacing();
        Replacing(const Replacing&) = delete;
        Replacing& operator=(const Replacing&) = delete;
    };
};

} // namespace logicwiz::write
