// The cross-section of the largest face-carrying polytope, the omnitruncated
// 120-cell (14,400 points, 28,800 lines, 17,040 faces, 2,640 cells), on one
// thread: through its centre and off it, unturned and turned, as the depth
// bar and the turns move it. The goal is under 5 ms a cut, so that the bar
// moves the section smoothly.

#include "core/CrossSection.h"
#include "core/SceneMotion.h"
#include "scene/SceneGeometry.h"
#include "scene/generate/SceneGenerators.h"

#include <benchmark/benchmark.h>

using namespace quadralis;

namespace {

const GlobalVariables &omnitruncated120Cell(bool turned)
{
    static const GlobalVariables scenes[2] = {[] {
                                                  GlobalVariables gv;
                                                  FillScene(gv, *GenerateNamedScene({"omnitruncated-120-cell"}).scene);
                                                  ResetRotation(gv);
                                                  return gv;
                                              }(),
                                              [] {
                                                  GlobalVariables gv;
                                                  FillScene(gv, *GenerateNamedScene({"omnitruncated-120-cell"}).scene);
                                                  ResetRotation(gv);
                                                  RotateAll(gv, 0, 3, 25);
                                                  RotateAll(gv, 1, 2, 15);
                                                  RotateAll(gv, 2, 3, 40);
                                                  return gv;
                                              }()};
    return scenes[turned ? 1 : 0];
}

// Arguments: depth in hundredths, 1 when the scene is turned.
void BM_Omnitruncated120CellSection(benchmark::State &state)
{
    const GlobalVariables &gv = omnitruncated120Cell(state.range(1) != 0);
    const SectionPlane plane{3, static_cast<double>(state.range(0)) / 100};
    SectionCutter cutter;
    size_t faces = 0, edges = 0;
    for (auto _ : state) {
        const CrossSection &s = cutter.cut(gv, gv.Translation, plane);
        faces = static_cast<size_t>(s.faces.size());
        edges = s.edges.size();
        benchmark::DoNotOptimize(s.points.data());
    }
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["edges"] = static_cast<double>(edges);
}

}  // namespace

BENCHMARK(BM_Omnitruncated120CellSection)
    ->ArgNames({"depth_cents", "turned"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({0, 1})
    ->Args({100, 1})
    ->Args({190, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
