/*
 * Both readers import an ISO image through libisofs into a tree of nodes, copy out what the test
 * asks for and release the tree before they return. readDiscImage passes an import failure on as
 * text in its result, while readDiscFile answers it with empty bytes. Nodes belong to the image,
 * so nothing taken from the tree may outlive its release.
 */
#include "tests/support/DiscImage.h"

#include <QFile>

#include <libisofs/libisofs.h>

#include <memory>

namespace testsupport {

namespace {

/// The image of `path` imported, or nullptr with `error` set.
IsoImage* import(const QString& path, QString& error, bool joliet)
{
    iso_init();
    IsoDataSource* source = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (int r = iso_data_source_new_from_file(file.constData(), &source); r < 0) {
        error = QString::fromUtf8(iso_error_to_msg(r));
        return nullptr;
    }
    IsoReadOpts* opts = nullptr;
    iso_read_opts_new(&opts, 0);
    // The libisofs switch is a negative one: true for `joliet` passes 0, which leaves the Joliet
    // names in use.
    iso_read_opts_set_no_joliet(opts, joliet ? 0 : 1);
    IsoImage* image = nullptr;
    iso_image_new("", &image);
    const int r = iso_image_import(image, source, opts, nullptr);
    iso_read_opts_free(opts);
    iso_data_source_unref(source);
    if (r < 0) {
        error = QString::fromUtf8(iso_error_to_msg(r));
        iso_image_unref(image);
        return nullptr;
    }
    return image;
}

}  // namespace

DiscImage readDiscImage(const QString& path)
{
    DiscImage out;
    IsoImage* image = import(path, out.error, true);
    if (!image)
        return out;
    out.volumeId = QString::fromUtf8(iso_image_get_volume_id(image));
    IsoDirIter* it = nullptr;
    iso_dir_get_children(iso_image_get_root(image), &it);
    IsoNode* node = nullptr;
    // The iterator gives 1 for each node and another value at the end or on an error.
    while (iso_dir_iter_next(it, &node) == 1)
        out.rootNames << QString::fromUtf8(iso_node_get_name(node));
    iso_dir_iter_free(it);
    iso_image_unref(image);
    return out;
}

QByteArray readDiscFile(const QString& path, const QString& name)
{
    QString error;
    IsoImage* image = import(path, error, true);
    if (!image)
        return {};
    QByteArray out;
    IsoNode* node = nullptr;
    const QByteArray p = ("/" + name).toUtf8();
    // The tree wants an absolute path, so "a.txt" is looked up as "/a.txt". The type test must
    // precede the cast below, since a folder is a node too but no IsoFile.
    if (iso_tree_path_to_node(image, p.constData(), &node) == 1 && iso_node_get_type(node) == LIBISO_FILE) {
        IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
        if (iso_stream_open(stream) == 1) {
            char block[65536];
            int n = 0;
            while ((n = iso_stream_read(stream, block, sizeof block)) > 0)
                out.append(block, n);
            iso_stream_close(stream);
        }
    }
    iso_image_unref(image);
    return out;
}

}  // namespace testsupport
