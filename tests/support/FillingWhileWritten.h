#pragma once

#include "platform/FileServices.h"
#include "support/ScratchVolume.h"

#include <string>
#include <vector>

// A copy or a save over a file that fits only in the file's own place (the file 1.5 MiB, the
// new bytes 2 MiB, 1 MiB left free), while another program takes the volume's last free byte
// at a chosen moment. The copy writes in four pieces of 512 KiB, each of which reaches the file
// at once; a save is one call, so only the start is a moment for it.
class FillingWhileWritten {
public:
    enum class Writer { Copy, Save };
    enum class Moment { AtTheStart, AfterTheFirstBytes, MidWay, BeforeTheLastWrite };

    struct Outcome {
        int code;                       // the DOS code of the copy or save, 0 for success
        bool holdsFormer;               // T.BIN holds its former bytes
        bool holdsNew;                  // T.BIN holds all of the new bytes
        std::vector<std::string> names; // what the folder holds after, fillers aside
    };

    // The moment's name, for traces.
    static const char* nameOf(Moment moment);

    // Writes T.BIN in the volume's folder, which the services reach as dosFolder, and fills the
    // volume at the moment given; the fillers are gone again afterwards.
    static Outcome run(ScratchVolume& volume, platform::FileServices& files,
                       const std::string& dosFolder, Writer writer, Moment moment);

    static constexpr std::size_t FormerLength = 3 << 19; // 1.5 MiB
    static constexpr std::size_t NewLength = 2 << 20;
    static constexpr long long LeftFree = 1 << 20;
};
