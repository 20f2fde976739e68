/*
 * Runs the project conversion with thumbnails scaled to 240 pixels, even for smaller pictures.
 */
#include "ImageGridBuilder.h"

ImageFolderConversion_S BuildImageGrid(const utWString_C& projectFolder) {
  return ImageGridWriter(ImageGridWriter::Thumbnail::kScaleToFit).ConvertProjectFolder(projectFolder);
}
