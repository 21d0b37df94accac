#pragma once
#include "link/handshake_host.h"

#include <QString>
#include <optional>

struct ChipConfig;
struct FuseSelection;

// Everything an operation does to the main window, in the main window's words.
// The main window implements it; tests use a recording fake.
class OperationHost : public HandshakeHost {
public:
    // ---- Selection and chip parameters shown by the window -----------------
    virtual QString selectedGroup() const = 0;          // text of ListManufacture
    virtual int selectedChipIndex() const = 0;          // row of List_Support_chips, -1 for none
    virtual QString chipName() const = 0;               // caption of name_chip
    virtual QString chipListText() const = 0;           // text shown in List_Support_chips
    // Selects a row of List_Support_chips; runs the chip selection.
    virtual void selectChipPosition(int position) = 0;
    // Runs ApplyChipSizes for the chip named in name_chip.
    virtual void applyChipSizes() = 0;

    // Hidden label SizeChip: the current image size as decimal text.
    virtual QString sizeChipCaption() const = 0;
    virtual void setSizeChipCaption(const QString& caption) = 0;

    // ---- Check boxes -----------------------------------------------------------
    virtual bool verifyTicked() const = 0;  // Check_verify
    virtual bool lockTicked() const = 0;    // Check_Lock

    // ---- Operation frame ------------------------------------------------------------
    virtual void restoreNormalHeight() = 0;
    // Progress display: maximum, position p (bar value and strip width), reset
    // (bar value and Image1 width 0; the strip keeps its last width).
    virtual void setProgressMax(double maximum) = 0;
    virtual void showProgress(double position) = 0;
    virtual void resetProgress() = 0;

    // ConnectHandshake, run at once (operation end a).
    virtual void connectHandshake() = 0;

    // ---- Dialogs -------------------------------------------------------------------------
    // The configuration window for the chip shown in the list, modal. It reads
    // `config` and writes `selection` (OK sets accepted; cancel leaves it).
    virtual void runConfigurationWindow(const ChipConfig& config, FuseSelection& selection) = 0;
    // Open and save dialogs: the chosen path and the 0-based filter entry, or
    // nullopt for cancel.
    struct FileChoice {
        QString path;
        int filterIndex = 0;
    };
    virtual std::optional<FileChoice> askOpenFile() = 0;
    virtual std::optional<FileChoice> askSaveFile() = 0;
    // A plain message box with an OK button ("Saved file !").
    virtual void showPlainMessage(const QString& text) = 0;
    // The programmer has been silent: true to stop the operation.
    virtual bool askStopWaiting(double silentSeconds) = 0;
};
