#pragma once
#include <QString>

// What the file system says about a serial device's node, for telling why it
// would not open. Links are followed.

// True when the node exists.
bool DeviceNodeExists(const QString& path);
// True when the node exists and this process may not open it for reading and
// writing (its effective user and groups).
bool DeviceNodeRefusesUs(const QString& path);
// The name of the group that owns the node ("dialout"), its number when the
// group has no name, or "" when the node cannot be read.
QString DeviceNodeGroup(const QString& path);
// The group named by DeviceNodeGroup when joining it would let a user open
// the node: its mode gives the group reading and writing, and it is not
// root's group. "" otherwise (a node only its owner may open).
QString DeviceNodeGroupThatMayOpen(const QString& path);
