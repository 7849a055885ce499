#include <memory>

#include <QApplication>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/GLVisualView.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace korvel {
namespace {

class VisualTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "VisualTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
};

TEST_F(VisualTest, TheQuadAndTheFrameValuesAreLaidOutForTheShader) {
    using V = BlocksPipeline::Vertex;
    EXPECT_EQ(BlocksPipeline::vertices, (std::array<V, 4>{V{-1, -1, 0, 1}, V{1, -1, 1, 1}, V{-1, 1, 0, 0}, V{1, 1, 1, 0}}));
    static_assert(sizeof(V) == 16 && sizeof(BlocksPipeline::vertices) == 64);
    const auto uniforms = BlocksPipeline::frameUniforms(2.5f, QSize(640, 360), {1.5f, 0.25f, 3.0f}, 0.4f);
    EXPECT_EQ(uniforms, (std::array<float, 8>{2.5f, 0.0f, 640, 360, 1.5f, 0.25f, 3.0f, 0.4f}));  // above 1 unchanged
    static_assert(sizeof(uniforms) == 32);
}

TEST_F(VisualTest, BlendFactorsMapToTheirOpenGLConstants) {
    const std::vector<std::pair<BlendFactor, unsigned>> cases = {
        {BlendFactor::zero, GL_ZERO},
        {BlendFactor::one, GL_ONE},
        {BlendFactor::sourceColor, GL_SRC_COLOR},
        {BlendFactor::oneMinusSourceColor, GL_ONE_MINUS_SRC_COLOR},
        {BlendFactor::sourceAlpha, GL_SRC_ALPHA},
        {BlendFactor::oneMinusSourceAlpha, GL_ONE_MINUS_SRC_ALPHA},
        {BlendFactor::destinationColor, GL_DST_COLOR},
        {BlendFactor::oneMinusDestinationColor, GL_ONE_MINUS_DST_COLOR},
        {BlendFactor::destinationAlpha, GL_DST_ALPHA},
        {BlendFactor::oneMinusDestinationAlpha, GL_ONE_MINUS_DST_ALPHA},
        {BlendFactor::blendColor, GL_CONSTANT_COLOR},
    };
    for (const auto& [factor, constant] : cases) EXPECT_EQ(glBlendFactor(factor), constant);
}

TEST_F(VisualTest, TheNoiseIsTheSameEveryRunAndNotFlat) {
    const QImage a = BlocksPipeline::noiseImage();
    const QImage b = BlocksPipeline::noiseImage();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), QSize(64, 64));
    int low = 255, high = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            low = std::min(low, qGray(a.pixel(x, y)));
            high = std::max(high, qGray(a.pixel(x, y)));
        }
    }
    EXPECT_LT(low, 30);
    EXPECT_GT(high, 225);
}

TEST_F(VisualTest, WithoutAContextTheViewShowsItsBackgroundAndLogsOnce) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    const auto previous = platform::UnifiedLog::sinks();
    platform::UnifiedLog::setSinks({sink});
    {
        // The offscreen platform has no OpenGL: the view must not draw, crash or retry.
        QWidget window;
        window.resize(320, 200);
        auto* view = new GLVisualView(&window);
        view->resize(320, 200);
        bool factoryRan = false;
        view->setPipelineFactory([&] {
            factoryRan = true;
            std::vector<std::unique_ptr<GLPipeline>> pipelines;
            pipelines.push_back(std::make_unique<BlocksPipeline>());
            return pipelines;
        });
        window.show();
        for (int i = 0; i < 5; ++i) {
            view->repaint();
            QApplication::processEvents();
        }
        (void)window.grab();
        EXPECT_FALSE(view->hasContext());
        EXPECT_FALSE(factoryRan);
        EXPECT_EQ(view->pipelineCount(), 0u);
        EXPECT_EQ(view->frameCount(), 0u);
    }
    platform::UnifiedLog::setSinks(previous);
    int lines = 0;
    for (const auto& record : sink->records()) {
        if (record.message.find("plain background") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(VisualTest, APipelineNeedsACurrentContext) { EXPECT_THROW(BlocksPipeline(), PipelineError); }

}  // namespace
}  // namespace korvel

#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"

namespace korvel {
namespace {

TEST(PrismGeometry, ThePyramidStandsOnItsBaseWithFiveFaces) {
    const auto mesh = PrismMesh::pyramid(1, 1.5f, 1);
    ASSERT_EQ(mesh.triangles.size(), 6u);
    float top = -1, bottom = 1;
    std::array<int, PrismMesh::faceCount> perFace{};
    for (const auto& triangle : mesh.triangles) {
        ++perFace[static_cast<std::size_t>(triangle.face)];
        for (const auto& corner : triangle.corners) {
            top = std::max(top, corner.y());
            bottom = std::min(bottom, corner.y());
            EXPECT_LE(std::abs(corner.x()), 0.5f);
            EXPECT_LE(std::abs(corner.z()), 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(top, 1.5f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);
    EXPECT_EQ(perFace, (std::array<int, 5>{1, 1, 1, 1, 2}));
}

TEST(PrismGeometry, MorphingMovesEachCornerTowardsTheTarget) {
    const auto a = PrismMesh::pyramid(1, 1.5f, 1);
    const auto b = PrismMesh::pyramid(0.5f, 0.5f, 1.5f);
    const auto start = PrismMesh::morph(a, b, 0);
    const auto end = PrismMesh::morph(a, b, 1);
    const auto half = PrismMesh::morph(a, b, 0.5f);
    for (std::size_t t = 0; t < a.triangles.size(); ++t) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(start.triangles[t].corners[c], a.triangles[t].corners[c]);
            EXPECT_EQ(end.triangles[t].corners[c], b.triangles[t].corners[c]);
            EXPECT_TRUE(qFuzzyCompare(half.triangles[t].corners[c] + QVector3D(1, 1, 1),
                                      (a.triangles[t].corners[c] + b.triangles[t].corners[c]) / 2 + QVector3D(1, 1, 1)));
        }
    }
}

TEST(PrismGeometry, RotationColoursAndPlacement) {
    EXPECT_EQ(PrismPipeline::rotation(10), QVector3D(1, 2, 2));
    EXPECT_EQ(PrismPipeline::rotation(0), QVector3D(0, 0, 0));
    EXPECT_EQ(PrismPipeline::rotation(5), QVector3D(0.5f, 1, 1));
    const auto two = PrismPipeline::faceColors({Qt::red, Qt::green});
    EXPECT_EQ(two, (std::array<QColor, 5>{Qt::red, Qt::green, Qt::red, Qt::green, Qt::red}));
    for (const auto& color : PrismPipeline::faceColors({})) EXPECT_EQ(color.alpha(), 0);
    EXPECT_EQ(PrismPipeline::position(PrismPipeline::Style::left), QVector3D(-0.5f, 0, 0));
    EXPECT_EQ(PrismPipeline::position(PrismPipeline::Style::center), QVector3D(0, 0, 0));
    // The camera sits 2.2 in front of the origin: the origin projects to the centre of the view.
    const QVector3D centre = PrismPipeline::viewProjection(2).map(QVector3D(0, 0, 0));
    EXPECT_NEAR(centre.x(), 0, 1e-6);
    EXPECT_NEAR(centre.y(), 0, 1e-6);
}

TEST(PrismGeometry, TheBlurKernelIsNormalisedAndFitsTheShader) {
    for (const float sigma : {0.0f, 1.0f, 4.0f, 15.625f, 100.0f}) {
        const auto weights = PrismPipeline::gaussianWeights(sigma);
        ASSERT_FALSE(weights.empty());
        EXPECT_LE(weights.size(), 49u);
        float total = weights[0];
        for (std::size_t i = 1; i < weights.size(); ++i) total += 2 * weights[i];
        EXPECT_NEAR(total, 1.0f, 1e-5) << sigma;
    }
    EXPECT_EQ(PrismPipeline::downsampleFactor(PrismPipeline::defaultBlurSigma), 16);
    EXPECT_EQ(PrismPipeline::downsampleFactor(2), 1);
    EXPECT_THROW(PrismPipeline(), PipelineError);
}

}  // namespace
}  // namespace korvel

#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"

namespace korvel {
namespace {

TEST(PrismViewRules, TheMorphStartsAfterASecondAndGoesBackAndForth) {
    const std::vector<std::pair<double, float>> cases = {
        {0, 0}, {0.5, 0}, {1, 0}, {8.5, 0.5f}, {16, 1}, {23.5, 0.5f}, {31, 0}, {38.5, 0.5f}};
    for (const auto& [seconds, weight] : cases) EXPECT_NEAR(PrismView::morphWeight(seconds), weight, 1e-6) << seconds;
    EXPECT_EQ(PrismView::opacities(true), (std::pair{0.35, 0.03}));
    EXPECT_EQ(PrismView::opacities(false), (std::pair{0.9, 0.01}));
    EXPECT_EQ(PrismView::noiseImage().size(), QSize(256, 256));
    EXPECT_EQ(&PrismView::noiseImage(), &PrismView::noiseImage());  // made once per process
}

TEST_F(VisualTest, APrismViewWithoutOpenGLStillShowsItsBackgroundAndPauses) {
    PrismView view;
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(300, 200));
    EXPECT_FALSE(view.visual()->hasContext());
    view.pause();
    EXPECT_TRUE(view.isPaused());
    view.resume();
    EXPECT_FALSE(view.isPaused());
}

}  // namespace
}  // namespace korvel
