// The Direct3D scene and render target, the virtual back buffer, and the locks of both back-ends.
#include "tests/platform/display/draw_fixture.h"

namespace {

class RenderTargetTest : public DrawTest {};

// Switching the virtual back buffer on makes it the render target and sends draws aimed at
// g_BackSurface to it; switching it off copies it back to g_BackSurface once and restores
// g_BackSurface as the render target.
TEST_F(RenderTargetTest, VirtualBackBufferTakesBackBufferDrawsAndIsCopiedBackOnce) {
  ASSERT_TRUE(StartDirect3D(32));
  PixelsOf(g_BackSurface).Fill(0x000001);
  PixelsOf(g_VirBackSurface).Fill(0xFF000002);

  // The context's renderTarget and the device's render target both move to the virtual record's
  // surface.
  SetVirBackBuffer(1);
  EXPECT_EQ(g_DisplayContext->renderTarget, &g_VirBackSurface);
  EXPECT_EQ(lpDevice->RenderTarget(), g_VirBackSurface.lpDT->lpSurface);
  DDSURFACEDATA* p = &g_BackSurface;
  // While the virtual buffer is on, the pointer is rewritten to &g_VirBackSurface and the call
  // returns true; once it is off, the call returns false.
  EXPECT_TRUE(RedirectToVirBackBuffer(&p));
  EXPECT_EQ(p, &g_VirBackSurface);

  // The fill names g_BackSurface but lands on the virtual buffer, so the back buffer keeps its
  // 0x000001.
  DDFillRectColor(&g_BackSurface, 0, 0, 2, 1, 0xFF000003);
  EXPECT_EQ(At(g_BackSurface, 0, 0), 0x000001u) << "drawn to the virtual back buffer instead";
  EXPECT_EQ(At(g_VirBackSurface, 0, 0), 0xFF000003u);

  SetVirBackBuffer(0);
  // The copy back drops the top byte: 0xFF000003 reads 0x000003 here, and column 2, beyond the
  // two-pixel fill, carries the virtual buffer's 0xFF000002 as 0x000002.
  EXPECT_EQ(At(g_BackSurface, 0, 0), 0x000003u);
  EXPECT_EQ(At(g_BackSurface, 2, 0), 0x000002u);
  EXPECT_EQ(g_DisplayContext->renderTarget, &g_BackSurface);
  EXPECT_EQ(lpDevice->RenderTarget(), g_BackSurface.lpDT->lpSurface);
  EXPECT_EQ(g_DisplayContext->rawCopy, 0);
  p = &g_BackSurface;
  EXPECT_FALSE(RedirectToVirBackBuffer(&p));

  // Switched off again while off: nothing is copied.
  PixelsOf(g_VirBackSurface).Fill(0xFF000004);
  SetVirBackBuffer(0);
  EXPECT_EQ(At(g_BackSurface, 0, 0), 0x000003u);
}

// CopyVirBackBuffer ignores which records it is given for the pixels it moves; only the source
// record's size bounds the copy.
TEST_F(RenderTargetTest, RawCopyAlwaysCopiesTheVirtualBackBufferToTheBackBuffer) {
  ASSERT_TRUE(StartDirect3D(32));
  DDSURFACEDATA other;
  Make(other, 4, 4);
  PixelsOf(g_VirBackSurface).Fill(0xFF000009);
  PixelsOf(other).Fill(0xFF000005);
  // Whatever the records passed, the copy is of the virtual back buffer onto the back buffer.
  CopyVirBackBuffer(&other, &other);
  EXPECT_EQ(At(g_BackSurface, 0, 0), 0x000009u);
  EXPECT_EQ(At(g_BackSurface, 3, 3), 0x000009u);
  // With a 4 x 4 record the copy covers columns and rows 0 to 3, so (4, 4) keeps the back buffer's
  // 0.
  EXPECT_EQ(At(g_BackSurface, 4, 4), 0u) << "as large as the record passed as source";
  // The records passed are not written to.
  EXPECT_EQ(At(other, 0, 0), 0xFF000005u);
  DDReleaseSurface(&other);
}

// Scenes open without SceneBegin on the first draw; SceneBegin fails with no device and succeeds
// while a scene is already open.
TEST_F(RenderTargetTest, ScenesOpenWithTheFirstDrawAndRenderTargetsAreChecked) {
  EXPECT_FALSE(SceneBegin()) << "no device";
  ASSERT_TRUE(StartDirect3D(32));
  EXPECT_EQ(g_DisplayContext->inScene, 0);
  DDFillRectColor(&g_BackSurface, 0, 0, 1, 1, 0xFFFFFFFF);
  EXPECT_EQ(g_DisplayContext->inScene, 1);
  EXPECT_TRUE(SceneBegin());
  SceneEnd();
  EXPECT_EQ(g_DisplayContext->inScene, 0);

  DDSURFACEDATA software, target;
  // The last argument of 1 makes a system-memory record, which cannot become a render target.
  Make(software, 2, 2, 0, 1);
  Make(target, 2, 2);
  EXPECT_FALSE(SetRenderTargetChecked(&software));
  EXPECT_FALSE(SetRenderTargetChecked(nullptr));
  EXPECT_TRUE(SetRenderTargetChecked(&target));
  EXPECT_EQ(lpDevice->RenderTarget(), target.lpDT->lpSurface);
  // A render target whose surface is gone cannot be drawn to: the report log says which.
  target.lpDT->lpSurface.reset();
  target.szFileName = "gone.bmp";
  EXPECT_FALSE(SetRenderTargetChecked(&target));
  // The log line carries the record's szFileName, so the missing surface can be traced.
  EXPECT_NE(Report().find("SetRenderTarget Err 8876086c (gone.bmp)"), std::string::npos);
  DDReleaseSurface(&software);
  DDReleaseSurface(&target);
}

// Lock on a render target reads it back into its system-memory copy and hands out that copy.
// Writes reach the surface only when the lock ends.
TEST_F(RenderTargetTest, Direct3DLocksReadRenderTargetsBackAndWriteThemOnUnlock) {
  ASSERT_TRUE(StartDirect3D(32));
  DDSURFACEDATA target;
  Make(target, 4, 2);
  PixelsOf(target).Fill(0xFF000011);
  {
    SurfaceLock lock;
    void* pixels = nullptr;
    std::int32_t pitch = 0;
    ASSERT_TRUE(lock.Lock(&target, &pixels, &pitch));
    EXPECT_EQ(lock.m_lpSD, &target);
    EXPECT_EQ(pixels, target.lpDT->lpSystemSurface->Bits()) << "the system-memory copy";
    // Pitch comes back in pixels: a row of 4 pixels at 4 bytes each is 16 bytes, which gives 4.
    EXPECT_EQ(pitch, 16 / 4);
    EXPECT_EQ(lock.Buffer()->Pixel(3, 1), 0xFF000011u);
    lock.Buffer()->SetPixel(0, 0, 0xFF000022);
    EXPECT_EQ(At(target, 0, 0), 0xFF000011u) << "not yet written back";
  }
  // Leaving the scope ends the lock and writes the copy back.
  EXPECT_EQ(At(target, 0, 0), 0xFF000022u);

  // The back buffer is locked where it is.
  SurfaceLock back;
  void* pixels = nullptr;
  // The back buffer is handed out in place. A null pitch pointer is accepted.
  ASSERT_TRUE(back.Lock(&g_BackSurface, &pixels, nullptr));
  EXPECT_EQ(pixels, g_BackSurface.lpDT->lpSurface->Bits());
  back.Unlock();
  // Unlock clears both the record and the pixel pointer.
  EXPECT_EQ(back.m_lpSD, nullptr);
  EXPECT_EQ(back.m_pPixels, nullptr);

  // A lost device cannot read a render target back: nothing is locked.
  InjectDisplayLoss(1);
  SurfaceLock failed;
  // The failed lock keeps no record, so ending it writes nothing back.
  EXPECT_FALSE(failed.Lock(&target, &pixels, nullptr));
  EXPECT_EQ(failed.m_lpSD, nullptr);
  DDReleaseSurface(&target);
}

// LockToRead hands out lpSurface itself, with no read-back into the system copy and no write-back.
TEST_F(RenderTargetTest, LocksToReadTakeRenderTargetsWhereTheyAreAndFailWhereTheReadBackWould) {
  ASSERT_TRUE(StartDirect3D(32));
  DDSURFACEDATA target;
  Make(target, 4, 2);
  PixelsOf(target).Fill(0xFF000011);
  target.lpDT->lpSystemSurface->Fill(0xFF000099);
  {
    SurfaceLock lock;
    ASSERT_TRUE(lock.LockToRead(&target));
    EXPECT_EQ(lock.Buffer(), target.lpDT->lpSurface.get());
    EXPECT_EQ(lock.Buffer()->Pixel(3, 1), 0xFF000011u);
  }
  // Neither read back nor written back.
  EXPECT_EQ(target.lpDT->lpSystemSurface->Pixel(0, 0), 0xFF000099u);
  EXPECT_EQ(At(target, 0, 0), 0xFF000011u);

  InjectDisplayLoss(1);
  SurfaceLock failed;
  // Under display loss, LockToRead fails wherever Lock's read-back would, and leaves Buffer null.
  EXPECT_FALSE(failed.LockToRead(&target));
  EXPECT_EQ(failed.Buffer(), nullptr);
  DDReleaseSurface(&target);
}

TEST_F(RenderTargetTest, DirectDrawLocksGiveTheSurfacePixelsUnlessLost) {
  ASSERT_TRUE(StartDirectDraw(16));
  DDSURFACEDATA record;
  Make(record, 3, 2);
  DDSURFACEDESC2 desc;
  void* pixels = nullptr;
  ASSERT_TRUE(DDLock(&record, &desc, &pixels, 16));
  EXPECT_EQ(pixels, PixelsOf(record).Bits());
  EXPECT_EQ(desc.dwWidth, 3);
  EXPECT_EQ(desc.lPitch, 16);
  EXPECT_EQ(desc.ddpfPixelFormat.gBitMask, 0x07E0u);
  DDUnlock(&record);

  SurfaceLock lock;
  std::int32_t pitch = 0;
  ASSERT_TRUE(lock.Lock(&record, &pixels, &pitch));
  // DirectDraw's pitch is 16 bytes; at 2 bytes a pixel the lock reports 8.
  EXPECT_EQ(pitch, 8);
  lock.Unlock();

  InjectDisplayLoss();
  EXPECT_FALSE(DDLock(&record, &desc, &pixels, 16));
  EXPECT_FALSE(lock.Lock(&record, &pixels, &pitch));
  EXPECT_EQ(lock.Buffer(), nullptr);
  DDReleaseSurface(&record);

  // Direct3D records are not locked this way; the caller gets no pixels to write to.
  ASSERT_TRUE(StartDirect3D(32));
  pixels = nullptr;
  // DDLock refuses a Direct3D record and leaves the caller's pointer null.
  EXPECT_FALSE(DDLock(&g_BackSurface, &desc, &pixels, 32));
  EXPECT_EQ(pixels, nullptr);
}

}  // namespace
