// The canvas side of the web renderer and of text measuring. The C++ side (CanvasRenderer.cpp,
// CanvasText.cpp) hands over whole-pixel transforms (design space already mapped to canvas
// pixels), colours as straight RGBA floats and texts as UTF-8 pointers.
mergeInto(LibraryManager.library, {
  $GC: {
    canvas: null,
    screen: null,  // the page's 2D context
    ctx: null,     // where draws go now (the screen, a mask or a clipped layer)
    layers: [],    // open stencils: {mask, content, outer, threshold, inverted}
    spare: [],     // offscreen canvases kept for the next stencil
    textures: null,  // id -> {canvas, tints: Map(key -> canvas)}, made on the first frame
    nextTexture: 1,
    layouts: null,   // text layout cache, made on first use
    measurer: null,
    colour: function (r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    },
    offscreen: function (w, h) {
      const c = GC.spare.pop() || document.createElement('canvas');
      if (c.width !== w || c.height !== h) { c.width = w; c.height = h; }
      const x = c.getContext('2d');
      x.setTransform(1, 0, 0, 1, 0, 0);
      x.globalAlpha = 1;
      x.globalCompositeOperation = 'source-over';
      x.clearRect(0, 0, w, h);
      return c;
    },
    font: function (family, bold, italic, size) {
      // The engine names fontconfig families; the browser falls back to its own faces (every
      // script and emoji) for what the family lacks.
      return (italic ? 'italic ' : '') + (bold ? 'bold ' : '') + size + 'px "' + family +
             '", "Liberation Sans", Arial, "Noto Sans", "Noto Color Emoji", sans-serif';
    },
    // Lines as Pango's word-then-character wrapping sets them: {lines: [{text, width}], height,
    // lineHeight, ascent, width}.
    layout: function (text, family, bold, italic, size, wrapWidth) {
      const font = GC.font(family, bold, italic, size);
      const key = font + '\u0001' + wrapWidth + '\u0001' + text;
      if (!GC.layouts) GC.layouts = new Map();
      const cached = GC.layouts.get(key);
      if (cached) return cached;
      if (!GC.measurer) GC.measurer = document.createElement('canvas').getContext('2d');
      const m = GC.measurer;
      m.font = font;
      const probe = m.measureText('Hg');
      const ascent = probe.fontBoundingBoxAscent !== undefined ? probe.fontBoundingBoxAscent : size * 0.905;
      const descent = probe.fontBoundingBoxDescent !== undefined ? probe.fontBoundingBoxDescent : size * 0.212;
      const width = (s) => m.measureText(s).width;
      const lines = [];
      for (const paragraph of text.split('\n')) {
        if (wrapWidth <= 0) { lines.push(paragraph); continue; }
        GC.wrap(paragraph, wrapWidth, width, lines);
      }
      const set = lines.map((t) => ({ text: t, width: width(t.replace(/\s+$/, '')) }));
      const lineHeight = ascent + descent;
      const result = {
        lines: set, ascent, lineHeight, height: lineHeight * set.length,
        width: set.reduce((w, l) => Math.max(w, l.width), 0),
      };
      if (GC.layouts.size > 2048) GC.layouts.clear();
      GC.layouts.set(key, result);
      return result;
    },
    graphemes: function (s) {
      if (typeof Intl !== 'undefined' && Intl.Segmenter) {
        return Array.from(new Intl.Segmenter().segment(s), (g) => g.segment);
      }
      return Array.from(s);
    },
    wrap: function (paragraph, wrapWidth, width, out) {
      const words = paragraph.match(/\S+\s*|\s+/g) || [''];
      let line = '';
      for (const word of words) {
        if (width((line + word).replace(/\s+$/, '')) <= wrapWidth || line === '') {
          if (line === '' && width(word.replace(/\s+$/, '')) > wrapWidth) {
            // A word wider than the box breaks between its characters.
            for (const g of GC.graphemes(word)) {
              if (line !== '' && width((line + g).replace(/\s+$/, '')) > wrapWidth) { out.push(line); line = ''; }
              line += g;
            }
          } else {
            line += word;
          }
        } else {
          out.push(line);
          line = '';
          if (width(word.replace(/\s+$/, '')) > wrapWidth) {
            for (const g of GC.graphemes(word)) {
              if (line !== '' && width((line + g).replace(/\s+$/, '')) > wrapWidth) { out.push(line); line = ''; }
              line += g;
            }
          } else {
            line = word;
          }
        }
      }
      out.push(line);
    },
  },

  canvasBegin__deps: ['$GC'],
  canvasBegin: function (width, height, r, g, b, a) {
    if (!GC.canvas) {
      GC.textures = new Map();
      GC.canvas = document.getElementById('screen');
      GC.screen = GC.canvas.getContext('2d', { alpha: false });
    }
    if (GC.canvas.width !== width || GC.canvas.height !== height) {
      GC.canvas.width = width;
      GC.canvas.height = height;
    }
    const x = GC.screen;
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.globalCompositeOperation = 'source-over';
    x.fillStyle = GC.colour(r, g, b, a);
    x.fillRect(0, 0, width, height);
    x.imageSmoothingEnabled = true;
    GC.ctx = x;
  },

  canvasEnd__deps: ['$GC', 'canvasPopClip'],
  canvasEnd: function () {
    while (GC.layers.length) _canvasPopClip();
    GC.ctx = GC.screen;
  },

  canvasFill__deps: ['$GC'],
  canvasFill: function (kind, points, count, lineWidth, a, b, c, d, e, f, r, g, bl, al) {
    // kind: 0 polygon fill, 1 open stroke, 2 closed stroke, 3 line with round caps,
    // 4 circle fill, 5 circle stroke (points: centre x, y, radius)
    const x = GC.ctx;
    x.setTransform(a, b, c, d, e, f);
    x.beginPath();
    const p = HEAPF32.subarray(points >> 2, (points >> 2) + count * 2);
    if (kind >= 4) {
      x.arc(p[0], p[1], p[2], 0, 2 * Math.PI);
    } else {
      x.moveTo(p[0], p[1]);
      for (let i = 1; i < count; ++i) x.lineTo(p[2 * i], p[2 * i + 1]);
      if (kind === 0 || kind === 2) x.closePath();
    }
    const colour = GC.colour(r, g, bl, al);
    if (kind === 0 || kind === 4) {
      x.fillStyle = colour;
      x.fill();
      return;
    }
    x.lineWidth = lineWidth;
    x.lineCap = kind === 3 ? 'round' : 'butt';
    x.lineJoin = 'miter';
    x.strokeStyle = colour;
    x.stroke();
  },

  canvasTextureCreate__deps: ['$GC'],
  canvasTextureCreate: function (bgra, width, height) {
    // Premultiplied BGRA words to a canvas of straight RGBA.
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    const x = c.getContext('2d');
    const image = x.createImageData(width, height);
    const src = HEAPU8.subarray(bgra, bgra + width * height * 4);
    const dst = image.data;
    for (let i = 0; i < dst.length; i += 4) {
      const al = src[i + 3];
      if (al === 0) continue;
      const k = 255 / al;
      dst[i] = Math.min(255, src[i + 2] * k);
      dst[i + 1] = Math.min(255, src[i + 1] * k);
      dst[i + 2] = Math.min(255, src[i] * k);
      dst[i + 3] = al;
    }
    x.putImageData(image, 0, 0);
    const id = GC.nextTexture++;
    GC.textures.set(id, { canvas: c, tints: new Map() });
    return id;
  },

  canvasTextureFree__deps: ['$GC'],
  canvasTextureFree: function (id) { if (GC.textures) GC.textures.delete(id); },

  canvasImage__deps: ['$GC'],
  canvasImage: function (id, sx, sy, sw, sh, dx, dy, dw, dh, a, b, c, d, e, f, tr, tg, tb, alpha, flags) {
    // flags: 1 flip x, 2 flip y, 4 draw the rectangle opaque (a mask)
    const t = GC.textures.get(id);
    if (!t) return;
    const x = GC.ctx;
    x.setTransform(a, b, c, d, e, f);
    if (flags & 4) {
      x.fillStyle = '#fff';
      x.fillRect(dx, dy, dw, dh);
      return;
    }
    let source = t.canvas;
    const key = Math.round(tr * 255) << 16 | Math.round(tg * 255) << 8 | Math.round(tb * 255);
    if (key !== 0xFFFFFF) {
      source = t.tints.get(key);
      if (!source) {
        if (t.tints.size >= 3) t.tints.delete(t.tints.keys().next().value);
        source = document.createElement('canvas');
        source.width = t.canvas.width;
        source.height = t.canvas.height;
        const s = source.getContext('2d');
        s.drawImage(t.canvas, 0, 0);
        s.globalCompositeOperation = 'multiply';
        s.fillStyle = GC.colour(tr, tg, tb, 1);
        s.fillRect(0, 0, source.width, source.height);
        s.globalCompositeOperation = 'destination-in';
        s.drawImage(t.canvas, 0, 0);
        t.tints.set(key, source);
      }
    }
    // Node space is y up; the picture's rows run down from the rectangle's top.
    x.translate((flags & 1) ? dx + dw : dx, (flags & 2) ? dy : dy + dh);
    x.scale((flags & 1) ? -1 : 1, (flags & 2) ? 1 : -1);
    x.globalAlpha = alpha;
    x.drawImage(source, sx, sy, sw, sh, 0, 0, dw, dh);
    x.globalAlpha = 1;
  },

  canvasText__deps: ['$GC'],
  canvasText: function (textPtr, familyPtr, bold, italic, size, wrapWidth, boxHeight, vAlignOffsetKind, hAlign,
                        a, b, c, d, e, f, r, g, bl, al, outlineWidth, or, og, ob, oa, shadowX, shadowY, sr, sg, sb, sa,
                        opaque) {
    const text = UTF8ToString(textPtr);
    const family = UTF8ToString(familyPtr);
    const l = GC.layout(text, family, bold, italic, size, wrapWidth);
    const x = GC.ctx;
    x.setTransform(a, b, c, d, e, f);
    // Text space: the box's top left, y down; vAlignOffsetKind: 0 top, 1 centre, 2 bottom.
    let top = 0;
    if (vAlignOffsetKind === 1) top = (boxHeight - l.height) / 2;
    else if (vAlignOffsetKind === 2) top = boxHeight - l.height;
    x.translate(0, boxHeight);
    x.scale(1, -1);
    x.translate(0, top);
    x.font = GC.font(family, bold, italic, size);
    x.textBaseline = 'alphabetic';
    x.textAlign = 'left';
    const span = wrapWidth > 0 ? wrapWidth : l.width;
    const each = (draw) => {
      l.lines.forEach((line, i) => {
        let left = 0;
        if (hAlign === 1) left = (span - line.width) / 2;
        else if (hAlign === 2) left = span - line.width;
        draw(line.text, left, i * l.lineHeight + l.ascent);
      });
    };
    if (sa > 0 && !opaque) {
      x.fillStyle = GC.colour(sr, sg, sb, sa * al);
      each((t, lx, ly) => x.fillText(t, lx + shadowX, ly - shadowY));
    }
    if (outlineWidth > 0) {
      x.strokeStyle = opaque ? '#fff' : GC.colour(or, og, ob, oa * al);
      x.lineWidth = outlineWidth * 2;
      x.lineJoin = 'round';
      each((t, lx, ly) => x.strokeText(t, lx, ly));
    }
    x.fillStyle = opaque ? '#fff' : GC.colour(r, g, bl, al);
    each((t, lx, ly) => x.fillText(t, lx, ly));
  },

  canvasMeasure__deps: ['$GC'],
  canvasMeasure: function (textPtr, familyPtr, bold, italic, size, wrapWidth, out) {
    const l = GC.layout(UTF8ToString(textPtr), UTF8ToString(familyPtr), bold, italic, size, wrapWidth);
    HEAPF32[out >> 2] = l.width;
    HEAPF32[(out >> 2) + 1] = l.height;
    HEAPF32[(out >> 2) + 2] = l.lines.length;
  },

  canvasPushClip__deps: ['$GC'],
  canvasPushClip: function (points, count, a, b, c, d, e, f) {
    const x = GC.ctx;
    x.save();
    x.setTransform(a, b, c, d, e, f);
    x.beginPath();
    const p = HEAPF32.subarray(points >> 2, (points >> 2) + count * 2);
    if (count >= 3) {
      x.moveTo(p[0], p[1]);
      for (let i = 1; i < count; ++i) x.lineTo(p[2 * i], p[2 * i + 1]);
      x.closePath();
    }
    x.clip();  // fewer than three points: an empty clip, nothing shows
    GC.layers.push({ rect: true });
  },

  canvasBeginStencil__deps: ['$GC'],
  canvasBeginStencil: function (threshold, inverted) {
    const w = GC.canvas.width, h = GC.canvas.height;
    const mask = GC.offscreen(w, h);
    GC.layers.push({ rect: false, mask, content: null, outer: GC.ctx, threshold, inverted, drawingMask: true });
    GC.ctx = mask.getContext('2d');
  },

  canvasEndStencil__deps: ['$GC'],
  canvasEndStencil: function () {
    const top = GC.layers[GC.layers.length - 1];
    if (!top || top.rect || !top.drawingMask) return 0;
    top.drawingMask = false;
    const w = GC.canvas.width, h = GC.canvas.height;
    if (top.threshold < 1 || top.inverted) {
      const mx = top.mask.getContext('2d');
      const image = mx.getImageData(0, 0, w, h);
      const data = image.data, cut = top.threshold * 255;
      for (let i = 3; i < data.length; i += 4) {
        let v = data[i];
        if (top.threshold < 1) v = v > cut ? 255 : 0;
        data[i] = top.inverted ? 255 - v : v;
      }
      mx.putImageData(image, 0, 0);
    }
    top.content = GC.offscreen(w, h);
    GC.ctx = top.content.getContext('2d');
    GC.ctx.imageSmoothingEnabled = true;
    return 1;
  },

  canvasPopClip__deps: ['$GC', 'canvasEndStencil'],
  canvasPopClip: function () {
    const top = GC.layers.pop();
    if (!top) return;
    if (top.rect) {
      GC.ctx.restore();
      return;
    }
    if (top.drawingMask) {
      GC.layers.push(top);
      _canvasEndStencil();
      GC.layers.pop();
    }
    const cx = top.content.getContext('2d');
    cx.setTransform(1, 0, 0, 1, 0, 0);
    cx.globalCompositeOperation = 'destination-in';
    cx.drawImage(top.mask, 0, 0);
    cx.globalCompositeOperation = 'source-over';
    const outer = top.outer;
    outer.save();
    outer.setTransform(1, 0, 0, 1, 0, 0);
    outer.drawImage(top.content, 0, 0);
    outer.restore();
    GC.ctx = outer;
    if (GC.spare.length < 8) GC.spare.push(top.mask, top.content);
  },
});
