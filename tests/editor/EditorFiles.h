#pragma once

#include "platform/Text.h"
#include "support/TemporaryTree.h"

#include <string>
#include <string_view>

// The temporary tree of the editor's tests, also seen through the program's DOS names
// ("C:\tmp\v7Ab12Cd\A.TXT"). Names below the root are host names, "/" between folders.
class EditorFiles : public TemporaryTree {
public:
    EditorFiles() = default;
    ~EditorFiles();

    // The DOS path of a name below the root ("" for the root itself).
    platform::Text dos(std::string_view relative = {}) const;
    // The name below the root that a DOS path inside the tree stands for.
    std::string relative(std::string_view dosPath) const;
    // Makes the root the program's current directory until the tree goes.
    void setCurrent() const;
    // Makes folders below the root so that the DOS path of a file "A.TX" in the deepest one is
    // exactly `length` bytes long, and gives that path.
    platform::Text dosPathOfLength(std::size_t length);

private:
    mutable platform::Text formerCurrent_;
};
