#pragma once
// File > Save Image: the file (PNG, SVG or PDF) and the size of a picture of
// the current view.

#include <QDialog>
#include <QSize>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace quadralis {

class PictureSizeChoice;
class SaveTargetRow;
struct PictureFormat;

class frmSaveImage : public QDialog {
    Q_OBJECT
public:
    frmSaveImage(QSize displaySize, QWidget *owner);

    struct Request {
        std::string path;  // as the system names files
        const PictureFormat *format = nullptr;
        QSize size;
    };
    // What OK asks for.
    Request request() const;

private:
    std::vector<const PictureFormat *> formats_;
    SaveTargetRow *target_;
    QComboBox *cboFormat;
    PictureSizeChoice *size_;
};

}  // namespace quadralis
