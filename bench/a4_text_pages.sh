# Sourced by the benchmark scripts: make_a4_text_pages <folder> <count> <title> writes page<p>.txt (a title
# line "Benchmark page <p> of <title>." and 18 English sentences, each page its own order) and page<p>.tif,
# its print by text2image in DejaVu Sans 12 pt on an A4 page at 300 dpi, black and white, for p = 1..count.
a4_text_lines=(
  "The quick brown fox jumps over the lazy dog near the river bank."
  "Every morning the baker opens his shop before seven and sells bread."
  "Please send the signed contract to our office by the end of March."
  "Reading a good book on a rainy afternoon is a simple pleasure."
  "The committee will meet again next week to discuss the budget."
  "Small changes in daily habits can make a large difference over time."
)
make_a4_text_pages() {
  local folder=$1 count=$2 title=$3 p k
  for p in $(seq 1 "$count"); do
    {
      echo "Benchmark page $p of $title."
      for k in $(seq 0 17); do echo "${a4_text_lines[$(((p + k) % 6))]}"; done
    } > "$folder/page$p.txt"
    (cd "$folder" && text2image --text="page$p.txt" --outputbase="page$p" --font='DejaVu Sans' \
      --fonts_dir=/usr/share/fonts --ptsize=12 --resolution=300 --xsize=2480 --ysize=3508 --margin=200 \
      --leading=32 --exposure=0 >/dev/null 2>&1)
  done
}
