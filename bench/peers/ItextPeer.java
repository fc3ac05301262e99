// The iText RTF peer: the boxes and picture workloads written through
// iText's RTF writer, the way a Java user of that library would write them.
//
//   java ItextPeer boxes OUT N
//   java ItextPeer picture OUT PICTURE
//
// Boxes are RtfShape text boxes with fill and line colours, their text in
// one of three fonts of the document's font table, bold, in a colour of its
// colour table; a rectangle and a line every 10 boxes and a page break every
// 100, on the grid of ../workload.h. The picture is embedded as hex digits
// in a picture shape.
import com.lowagie.text.Document;
import com.lowagie.text.Image;
import com.lowagie.text.PageSize;
import com.lowagie.text.rtf.RtfAddableElement;
import com.lowagie.text.rtf.RtfWriter2;
import com.lowagie.text.rtf.document.RtfDocument;
import com.lowagie.text.rtf.graphic.RtfShape;
import com.lowagie.text.rtf.graphic.RtfShapePosition;
import com.lowagie.text.rtf.graphic.RtfShapeProperty;
import com.lowagie.text.rtf.style.RtfColor;
import com.lowagie.text.rtf.style.RtfFont;
import java.awt.Color;
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Paths;

public class ItextPeer {
    static final int MARGIN = 1134, BOX_W = 900, BOX_H = 600, COL_STEP = 1000, ROW_STEP = 1400;
    static final int SHAPE_TEXT_BOX = 202;
    static final String[] FONTS = {"Arial", "Times New Roman", "Courier New"};
    static final int[][] TEXT_RGB = {{0, 0, 0}, {200, 30, 30}, {30, 30, 200}};
    static final int[][] FILL_RGB = {{255, 255, 224}, {224, 255, 224}, {224, 240, 255}};
    static final Color LINE = new Color(64, 64, 64);
    static final String[] ALIGN = {"", "\\qr", "\\qc"};

    // Hands out the writer's RtfDocument, so that fonts and colours can be
    // registered in its tables and referred to from shape text.
    static class DocumentProbe extends RtfAddableElement {
        RtfDocument document;
        public void setRtfDocument(RtfDocument doc) { super.setRtfDocument(doc); document = doc; }
        public void writeContent(OutputStream out) {}
    }

    static RtfShape shape(int type, int left, int top, int width, int height) {
        return new RtfShape(type, new RtfShapePosition(top, left, left + width, top + height));
    }

    static void boxes(String out, long n) throws Exception {
        Document document = new Document(PageSize.A4, 56.7f, 56.7f, 56.7f, 56.7f);
        OutputStream os = new BufferedOutputStream(new FileOutputStream(out), 1 << 16);
        RtfWriter2.getInstance(document, os);
        document.open();
        DocumentProbe probe = new DocumentProbe();
        document.add(probe);
        int[] font = new int[3], color = new int[3];
        Color[] fill = new Color[3];
        for (int k = 0; k < 3; k++) {
            RtfFont f = new RtfFont(FONTS[k]);
            f.setRtfDocument(probe.document);
            font[k] = probe.document.getDocumentHeader().getFontNumber(f);
            color[k] = probe.document.getDocumentHeader().getColorNumber(
                    new RtfColor(probe.document, TEXT_RGB[k][0], TEXT_RGB[k][1], TEXT_RGB[k][2]));
            fill[k] = new Color(FILL_RGB[k][0], FILL_RGB[k][1], FILL_RGB[k][2]);
        }
        for (long i = 0; i < n; i++) {
            int k = (int) (i % 3);
            int left = MARGIN + (int) (i % 10) * COL_STEP, top = MARGIN + (int) ((i / 10) % 10) * ROW_STEP;
            RtfShape box = shape(SHAPE_TEXT_BOX, left, top, BOX_W, BOX_H);
            box.setProperty(new RtfShapeProperty(RtfShapeProperty.PROPERTY_FILL_COLOR, fill[k]));
            box.setProperty(new RtfShapeProperty(RtfShapeProperty.PROPERTY_LINE_COLOR, LINE));
            box.setShapeText(ALIGN[k] + "\\b\\fs20\\f" + font[k] + "\\cf" + color[k] + " Box " + i + " \\par");
            document.add(box);
            if (i % 10 == 9) {
                RtfShape rect = shape(RtfShape.SHAPE_RECTANGLE, MARGIN - 50, top - 50, 10 * COL_STEP, BOX_H + 100);
                rect.setProperty(new RtfShapeProperty(RtfShapeProperty.PROPERTY_FILL_COLOR, fill[0]));
                rect.setProperty(new RtfShapeProperty(RtfShapeProperty.PROPERTY_LINE_COLOR, LINE));
                rect.setProperty(new RtfShapeProperty("lineWidth", 10L));
                document.add(rect);
                RtfShape line = shape(RtfShape.SHAPE_LINE, MARGIN, top + BOX_H + 100, 10 * COL_STEP, 0);
                line.setProperty(new RtfShapeProperty(RtfShapeProperty.PROPERTY_LINE_COLOR, LINE));
                line.setProperty(new RtfShapeProperty("lineWidth", 20L));
                document.add(line);
            }
            if (i % 100 == 99)
                document.newPage();
        }
        document.close();
    }

    static void picture(String out, String picture) throws Exception {
        Document document = new Document(PageSize.A4, 56.7f, 56.7f, 56.7f, 56.7f);
        OutputStream os = new BufferedOutputStream(new FileOutputStream(out), 1 << 16);
        RtfWriter2 writer = RtfWriter2.getInstance(document, os);
        writer.getDocumentSettings().setImageWrittenAsBinary(false);
        document.open();
        Image image = Image.getInstance(Files.readAllBytes(Paths.get(picture)));
        RtfShape shape = shape(RtfShape.SHAPE_PICTURE_FRAME, 0, 0, 8000, 6000);
        shape.setProperty(new RtfShapeProperty(RtfShapeProperty.PROPERTY_IMAGE, image));
        document.add(shape);
        document.close();
    }

    public static void main(String[] args) throws Exception {
        if (args.length == 3 && args[0].equals("boxes"))
            boxes(args[1], Long.parseLong(args[2]));
        else if (args.length == 3 && args[0].equals("picture"))
            picture(args[1], args[2]);
        else {
            System.err.println("usage: ItextPeer boxes OUT N | picture OUT PICTURE");
            System.exit(2);
        }
    }
}
