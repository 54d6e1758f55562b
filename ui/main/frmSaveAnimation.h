#pragma once
// File > Save Animation: the file or folder (APNG, WebP or one PNG a frame),
// the planes to spin and by how much, the frames, their rate and the size of
// an animation of the current view.

#include "render/pictures/Animation.h"

#include <QDialog>
#include <QSize>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace quadralis {

class PictureSizeChoice;
class SaveTargetRow;
struct PictureFormat;

class frmSaveAnimation : public QDialog {
    Q_OBJECT
public:
    frmSaveAnimation(QSize displaySize, QWidget *owner);

    struct Request {
        std::string path;  // as the system names files; a folder ends in '/'
        const PictureFormat *format = nullptr;
        QSize size;
        std::vector<Spin> spins;  // in the planes' table order
        int frames = 120;
        double fps = 30;
    };
    Request request() const;

private:
    std::vector<const PictureFormat *> formats_;
    std::vector<bool> folders_;
    SaveTargetRow *target_;
    QComboBox *cboFormat;
    std::array<QCheckBox *, kRotationPlaneCount> chkSpin{};
    std::array<QDoubleSpinBox *, kRotationPlaneCount> txtSpin{};
    QSpinBox *txtFrames;
    QDoubleSpinBox *txtFps;
    PictureSizeChoice *size_;
};

}  // namespace quadralis
