# The generated scenes shipped in data/: "file=generator arguments".
set(QUADRALIS_GENERATED_SCENES
    "5-cell.4d=5-cell"
    "16-cell.4d=16-cell"
    "24-cell.4d=24-cell"
    "120-cell.4d=120-cell"
    "600-cell.4d=600-cell"
    "duoprism-5-7.4d=duoprism 5 7"
    "clifford-torus-24-12.4d=clifford-torus 24 12"
    "3-sphere-6.4d=3-sphere 6"
)
