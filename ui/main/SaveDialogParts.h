#pragma once
// What the File menu's save dialogs share: the row that names the file to
// write (typed, or chosen with "Browse..."), a choice of format from a table,
// and the size of the picture (the display's, or one typed in).

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QDialog;
class QFormLayout;
class QPushButton;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace quadralis {

// One choice of the format box: its caption and the extension its files take
// ("" for one whose target is a folder).
struct SaveFormatChoice {
    QString caption;    // "PNG: pixel for pixel what the display shows"
    QString extension;  // "png"
    bool folder = false;
};

// The file a dialog writes: a text box (txtPath) and "Browse..." (cmdBrowse),
// which asks the system's save dialog (or, for a folder, its folder dialog).
class SaveTargetRow : public QWidget {
    Q_OBJECT
public:
    explicit SaveTargetRow(QWidget *parent);
    QString path() const;
    void setPath(const QString &path);
    // The extension the browse dialog offers and a new path takes.
    void setFormat(const SaveFormatChoice &format);
    QLineEdit *edit() const { return txtPath; }

signals:
    void changed();

private:
    void browse();
    QLineEdit *txtPath;
    SaveFormatChoice format_;
};

struct PictureFormat;

// The still or the animated formats of the picture table, in its order.
std::vector<const PictureFormat *> PictureFormatsOf(bool animated);
// A picture format as a choice: "PNG: " and its summary; a frame sequence
// takes a folder.
SaveFormatChoice PictureFormatChoice(const PictureFormat &format);

// The format box (cboFormat) of `choices`, kept in step with the target's
// extension both ways: picking a format gives the path its extension, typing
// a known extension picks its format.
QComboBox *AddFormatChoice(QFormLayout *form, SaveTargetRow *target, const std::vector<SaveFormatChoice> &choices);

// The rows of a picture dialog's target: "&File:" with `target`, and the
// format box of `formats` (AddFormatChoice). Returns the format box.
QComboBox *AddPictureTarget(QFormLayout *form, SaveTargetRow *target, const std::vector<const PictureFormat *> &formats);

// OK (cmdOK, enabled while the target names a file) and Cancel (cmdCancel)
// at the foot of `form`, accepting and rejecting `dialog`. Returns OK.
QPushButton *AddOkCancel(QDialog *dialog, QFormLayout *form, SaveTargetRow *target);

// "Display size (W x H)" (optDisplaySize, chosen at first) or a size typed in
// (optTypedSize, txtWidth, txtHeight: 1 to the largest picture side).
class PictureSizeChoice : public QWidget {
    Q_OBJECT
public:
    PictureSizeChoice(QSize displaySize, QWidget *parent);
    QSize size() const;

private:
    QSize display_;
    QRadioButton *optDisplaySize;
    QRadioButton *optTypedSize;
    QSpinBox *txtWidth;
    QSpinBox *txtHeight;
};

// The extension of `path`'s file name, without the dot, in lower case; "" for none.
QString ExtensionOf(const QString &path);

// `path` with `extension` after it where its file name has another or none
// (a folder target gets a '/' at its end instead).
QString WithExtension(const QString &path, const SaveFormatChoice &format);

// The file OK writes, as the system names it: `typed` where something other
// than a folder is there already (a file to replace, a device such as
// /dev/full), else WithExtension of it.
std::string TargetPath(const QString &typed, const SaveFormatChoice &format);

}  // namespace quadralis
