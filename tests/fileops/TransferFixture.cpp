/*
 * Builds the two-drive host over temporary trees.
 */
#include "fileops/TransferFixture.h"
#include "support/HostDrives.h"

#include <algorithm>

// Needs both trees declared before host.
TransferFixture::TransferFixture()
    : host(twoDrives(otherDrive.root()), platform::HostPath(tree.root())) {}
