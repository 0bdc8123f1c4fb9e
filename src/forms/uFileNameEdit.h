// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

class QToolButton;

// A text box for a file path with a browse button at its right end. The button opens a
// file-open dialog with the box's title, filter and default extension; the chosen file's
// full path replaces the text. The file name is always the current text, typed or chosen.
// Usable in Designer forms as a widget promoted from QLineEdit; the properties below can be
// set there.
class TFileNameEdit final : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(QString dialogTitle READ dialogTitle WRITE setDialogTitle)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(QString defaultExt READ defaultExt WRITE setDefaultExt)
public:
    explicit TFileNameEdit(QWidget* parent = nullptr);
    ~TFileNameEdit() override;

    QString fileName() const { return text(); }
    void setFileName(const QString& fileName);

    QString dialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& title) { m_dialogTitle = title; }
    // "Description|*.ext|..." pairs.
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }
    // ".pntl": added to a typed name without an extension.
    QString defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& extension) { m_defaultExt = extension; }

    QToolButton* browseButton() const { return m_browseButton; }

    // Names the box and its browse button for screen readers after the caption of its label,
    // without the colon that ends it (and the spaces before it, no-break ones included):
    // "Current Task List : " names "Current Task List" and "Browse for Current Task List".
    void setCaption(const QString& label);

public slots:
    // Shows the file-open dialog; a confirmed choice replaces the text.
    void browse();

private:
    QToolButton* m_browseButton;
    QString m_dialogTitle;
    QString m_filter;
    QString m_defaultExt;
};
