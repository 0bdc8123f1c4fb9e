// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

// The base of pondrel's modal windows. Every end of a modal run (a button, Escape, the close
// box, the window manager's close) goes through done(): it asks FormCloseQuery() first, and
// hands QDialog's rejection (0) back as mrCancel, the result the callers expect.
class TModalForm : public QDialog {
    Q_OBJECT
public:
    explicit TModalForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void done(int result) override;

protected:
    // False keeps the window open. The editors offer to save changes here.
    virtual bool FormCloseQuery();
};
