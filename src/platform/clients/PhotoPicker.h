#pragma once

#include <functional>
#include <QImage>

class ViewController;
class QFileDialog;

// Picks a picture for the member. This machine has a photo "library" (a file
// chosen in Qt's file dialog, drawn inside the phone window in Chinese, that
// never blocks the event loop) and no camera.
class PhotoPicker
{
public:
    enum class Source {
        PhotoLibrary,
        Camera
    };

    static bool isSourceTypeAvailable(Source source); // Camera: false here

    // Opens the file dialog over `over`'s window (the key window without one),
    // at the folder a picture was last picked from, else at the platform's
    // pictures folder, else at the home folder. `picked` gets the chosen image;
    // `cancelled` (optional) runs when the member closes the dialog without one.
    // A file that is not a readable image shows an info overlay and counts as cancelled.
    static void pickFromLibrary(ViewController *over, std::function<void(QImage)> picked,
                                std::function<void()> cancelled = {});
    // No camera: an alert "提醒" says so plainly ("此设备没有相机"); its "确定" calls `cancelled`.
    static void pickFromCamera(ViewController *over, std::function<void(QImage)> picked,
                               std::function<void()> cancelled = {});
    static void pick(Source source, ViewController *over, std::function<void(QImage)> picked,
                     std::function<void()> cancelled = {});

    static QString noCameraMessage(); // "此设备没有相机"

    // Test hooks: the next pickFromLibrary answers at once with this image
    // (a null image: as if cancelled) instead of opening the dialog.
    static void setNextPickedImage(const QImage &image);
    static void clearNextPickedImage();
    // The file dialog currently open, if any.
    static QFileDialog *currentDialog();
};
