#include <gtest/gtest.h>

#include "toolkit/ImgList.h"

namespace {

TEST(TImageList, HoldsTheActionAndTreePictures) {
  TImageList Menu(nullptr);
  AddActionPictures(Menu);
  ASSERT_EQ(Menu.Count(), 35);
  for (int I = 0; I < Menu.Count(); ++I) {
    GdkPixbuf* Picture = Menu.Pixbuf(I);
    ASSERT_NE(Picture, nullptr) << I;
    EXPECT_EQ(gdk_pixbuf_get_width(Picture), 16) << I;
    EXPECT_EQ(gdk_pixbuf_get_height(Picture), 16) << I;
  }
  EXPECT_EQ(Menu.Pixbuf(35), nullptr);
  EXPECT_EQ(Menu.Pixbuf(-1), nullptr);
  TImageList Tree(nullptr);
  AddTreeItemPicture(Tree);
  EXPECT_EQ(Tree.Count(), 1);
}

TEST(TImageList, ScalesPicturesToItsSize) {
  TImageList List(nullptr, 16, 16);
  GdkPixbuf* Big = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 32);
  EXPECT_EQ(List.Add(Big), 0);
  g_object_unref(Big);
  EXPECT_EQ(gdk_pixbuf_get_width(List.Pixbuf(0)), 16);
  EXPECT_EQ(gdk_pixbuf_get_height(List.Pixbuf(0)), 16);
}

} // namespace
